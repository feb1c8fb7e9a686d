/*
 * Watches a network reply through its own signals and aborts it when it stalls, runs past a
 * deadline or grows too large. What became of a reply is kept as dynamic properties on the reply
 * object, so the marks live and die with it. A mark is set before the abort, because abort() can
 * emit finished() before it returns and a slot there may already ask for the reason.
 * feedbackFailure reads the marks at the end and turns them into one message. The two overrides
 * are plain process-wide integers, read at the moment a timeout or deadline is worked out.
 */
#include "core/NetworkReplies.h"

#include <QCoreApplication>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrl>

#include <algorithm>
#include <limits>

namespace {

constexpr int s_defaultTransferTimeoutMs = 30000;
// For both overrides 0 means that none is set.
int s_transferTimeoutOverrideMs = 0;
int s_deadlineOverrideMs = 0;
constexpr qsizetype s_excerptBytes = 300;
constexpr qsizetype s_shownAnswerLength = 4096;

// Set on a reply this file aborted, to tell the reason from a caller's abort.
const char* const s_timedOutProperty = "vxReplyTimedOut";
const char* const s_pastDeadlineProperty = "vxReplyPastDeadline";
// Holds the RedirectVerdict as an int; a reply without the property had no redirect refused.
const char* const s_refusedRedirectProperty = "vxReplyRefusedRedirect";
const char* const s_seeOtherProperty = "vxReplySeeOther";
const char* const s_deadlineTimerName = "vxReplyDeadline";
const char* const s_tooLargeProperty = "vxReplyTooLarge";
const char* const s_sizeLimitProperty = "vxReplySizeLimit";

// Several signals can report the same excess, so an existing mark ends the call and abort() runs
// once.
void abortTooLarge(QNetworkReply* reply)
{
    if (reply->property(s_tooLargeProperty).toBool())
        return;
    reply->setProperty(s_tooLargeProperty, true);
    reply->abort();
}

void abortTimedOut(QNetworkReply* reply, bool pastDeadline)
{
    // A reply that has already ended keeps its result: a late timer must not turn a success into a
    // timeout.
    if (reply->isFinished())
        return;
    reply->setProperty(s_timedOutProperty, true);
    reply->setProperty(s_pastDeadlineProperty, pastDeadline);
    reply->abort();
}

} // namespace

int transferTimeoutMs()
{
    return s_transferTimeoutOverrideMs > 0 ? s_transferTimeoutOverrideMs : s_defaultTransferTimeoutMs;
}

void setTransferTimeoutOverride(int milliseconds)
{
    // A negative value becomes 0 and so restores the default.
    s_transferTimeoutOverrideMs = std::max(0, milliseconds);
}

void watchTransfer(QNetworkReply* reply, int timeoutMs)
{
    // The reply owns the timer, so deleting the reply early also ends the watch.
    auto* watchdog = new QTimer(reply);
    watchdog->setSingleShot(true);
    watchdog->setInterval(timeoutMs > 0 ? timeoutMs : transferTimeoutMs());
    QObject::connect(watchdog, &QTimer::timeout, reply, [reply] { abortTimedOut(reply, false); });
    // Starting a running timer begins its interval afresh: with 30,000 ms, progress after 29 s
    // moves the abort to 59 s.
    const auto restart = [watchdog] { watchdog->start(); };
    QObject::connect(reply, &QNetworkReply::uploadProgress, watchdog, restart);
    QObject::connect(reply, &QNetworkReply::downloadProgress, watchdog, restart);
    QObject::connect(reply, &QNetworkReply::finished, watchdog, &QTimer::stop);
    watchdog->start();
}

void limitReplyTime(QNetworkReply* reply, int deadlineMs)
{
    // The timer is found again by its object name, so a second call moves the one deadline instead
    // of adding another. With 120,000 ms set at first and 60,000 ms set 10 s later, the reply is
    // aborted at 70 s.
    auto* deadline = reply->findChild<QTimer*>(QLatin1String(s_deadlineTimerName), Qt::FindDirectChildrenOnly);
    if (!deadline) {
        deadline = new QTimer(reply);
        deadline->setObjectName(QLatin1String(s_deadlineTimerName));
        deadline->setSingleShot(true);
        QObject::connect(deadline, &QTimer::timeout, reply, [reply] { abortTimedOut(reply, true); });
        QObject::connect(reply, &QNetworkReply::finished, deadline, &QTimer::stop);
    }
    // Starting the timer on a finished reply would serve nothing, as finished() will not come
    // again to stop it. A negative deadline counts as 0 and fires on the next pass of the event
    // loop.
    if (!reply->isFinished())
        deadline->start(std::max(0, deadlineMs));
}

int fittedDeadlineMs(qint64 defaultMs)
{
    // The override replaces the default even when it is the longer of the two.
    if (s_deadlineOverrideMs > 0)
        return s_deadlineOverrideMs;
    // QTimer takes an int, so 3,000,000,000 ms is cut to 2,147,483,647 instead of wrapping to a
    // negative number.
    return int(std::clamp<qint64>(defaultMs, 0, std::numeric_limits<int>::max()));
}

void setDeadlineOverride(int milliseconds)
{
    s_deadlineOverrideMs = std::max(0, milliseconds);
}

void limitReplySize(QNetworkReply* reply, qint64 maxBytes)
{
    // Kept for replySizeLimit; the slots below work with their own copy of maxBytes.
    reply->setProperty(s_sizeLimitProperty, maxBytes);
    QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, [reply, maxBytes] {
        bool known = false;
        const qint64 announced = reply->header(QNetworkRequest::ContentLengthHeader).toLongLong(&known);
        // Without a Content-Length header known stays false, and the cap rests on the bytes that
        // arrive. A body of exactly maxBytes passes.
        if (known && announced > maxBytes)
            abortTooLarge(reply);
    });
    // Both: the progress counts what arrived in all (also what a reader took
    // already), the buffer is checked before the progress is reported.
    QObject::connect(reply, &QNetworkReply::downloadProgress, reply, [reply, maxBytes](qint64 received, qint64 total) {
        // An unknown total is reported as -1 and so does not trip the cap.
        if (received > maxBytes || total > maxBytes)
            abortTooLarge(reply);
    });
    QObject::connect(reply, &QNetworkReply::readyRead, reply, [reply, maxBytes] {
        if (reply->bytesAvailable() > maxBytes)
            abortTooLarge(reply);
    });
}

bool replyTooLarge(const QNetworkReply* reply)
{
    return reply->property(s_tooLargeProperty).toBool();
}

qint64 replySizeLimit(const QNetworkReply* reply)
{
    return reply->property(s_sizeLimitProperty).toLongLong();
}

bool replyTimedOut(const QNetworkReply* reply)
{
    return reply->property(s_timedOutProperty).toBool();
}

bool replyPastDeadline(const QNetworkReply* reply)
{
    return reply->property(s_pastDeadlineProperty).toBool();
}

RedirectVerdict checkRedirect(const QUrl& from, const QUrl& to, int redirectsSoFar)
{
    const int defaultPort = from.scheme() == QLatin1String("https") ? 443 : 80;
    const bool sameOrigin = to.scheme() == from.scheme() && to.host().compare(from.host(), Qt::CaseInsensitive) == 0
                            && to.port(defaultPort) == from.port(defaultPort);
    // The origin is judged before the count, so a foreign target is reported as OtherOrigin even
    // when the limit is reached.
    if (!sameOrigin)
        return RedirectVerdict::OtherOrigin;
    // With maxRedirects at 5, counts 0 to 4 are followed and a count of 5 is refused.
    return redirectsSoFar < maxRedirects ? RedirectVerdict::Follow : RedirectVerdict::TooMany;
}

void keepRedirectsAtOrigin(QNetworkRequest& request)
{
    // Not one of Qt's policies: its same-origin policy compares the ports as
    // written (":80" differs from none), and once it has queued the next hop
    // an abort no longer stops it; its user-verified policy sends hops again
    // and again after the second redirect (Qt 6.4).
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
}

void markRefusedRedirect(QNetworkReply* reply, RedirectVerdict verdict)
{
    reply->setProperty(s_refusedRedirectProperty, int(verdict));
}

RedirectVerdict refusedRedirect(const QNetworkReply* reply)
{
    const QVariant verdict = reply->property(s_refusedRedirectProperty);
    // An unmarked reply yields an invalid QVariant, which is read as Follow.
    return verdict.isValid() ? RedirectVerdict(verdict.toInt()) : RedirectVerdict::Follow;
}

QUrl redirectTarget(const QNetworkReply* reply)
{
    const QUrl target = reply->attribute(QNetworkRequest::RedirectionTargetAttribute).toUrl();
    if (!target.isValid() || target.isEmpty())
        return QUrl();
    return reply->url().resolved(target);
}

void markSeeOther(QNetworkReply* reply)
{
    reply->setProperty(s_seeOtherProperty, true);
}

bool followedSeeOther(const QNetworkReply* reply)
{
    return reply->property(s_seeOtherProperty).toBool();
}

QString replyExcerpt(const QByteArray& body)
{
    // The loop looks at the first byte left out; a continuation byte there means the cut splits a
    // character. For a three-byte character at offsets 298 to 300, the head shrinks from 300 to
    // 298 bytes and the character is dropped whole.
    QByteArray head = body.left(s_excerptBytes);
    // Never end inside a UTF-8 sequence.
    while (head.size() < body.size() && !head.isEmpty() && (uchar(body.at(head.size())) & 0xC0) == 0x80)
        head.chop(1);
    QString text = QString::fromUtf8(head);
    if (head.size() < body.size())
        text += QStringLiteral("...");
    // The text goes in last, so a "%1" inside the quoted body is not taken for a place marker.
    return QStringLiteral("%1 bytes: %2").arg(body.size()).arg(text);
}

// The checks run from the specific to the general. A refused redirect, an oversized body and a
// timeout also leave an error on the reply, so they must be asked about before error(), whose text
// would hide the cause. Reading the body consumes it, so call this once per reply.
QString feedbackFailure(QNetworkReply* reply)
{
    const auto tr = [](const char* text) { return QCoreApplication::translate("NetworkReplies", text); };
    switch (refusedRedirect(reply)) {
    case RedirectVerdict::OtherOrigin:
        //: %1 the address the server named
        return tr("The server sent the report on to another address (%1).").arg(redirectTarget(reply).toString());
    case RedirectVerdict::TooMany:
        return tr("Too many redirects");
    case RedirectVerdict::Follow:
        break;
    }
    if (replyTooLarge(reply))
        return tr("The server's answer is too large.");
    if (replyTimedOut(reply))
        return tr("The server did not answer in time.");
    if (reply->error() != QNetworkReply::NoError)
        return reply->errorString().isEmpty() ? tr("The report was not delivered.") : reply->errorString();
    // Must come before the body is read, or the text of that page would be shown as a complaint.
    if (followedSeeOther(reply)) {
        // The page a 303 named is the server's own, often a page of HTML:
        // that it answers at all is the news.
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        return status >= 200 && status < 300 ? QString() : tr("The report was not delivered.");
    }
    const QString answer = shownAnswer(reply->readAll());
    // A reply without a network error can still carry a refusal in its body, so other text is
    // handed back as the reason.
    if (answer.isEmpty() || answer == QLatin1String("OK"))
        return QString();
    return answer;
}

QString shownAnswer(const QByteArray& body)
{
    const QString answer = QString::fromUtf8(body).trimmed();
    if (answer.size() <= s_shownAnswerLength)
        return answer;
    qsizetype length = s_shownAnswerLength;
    // The length counts UTF-16 units. If unit 4,096 is the first half of a surrogate pair, the cut
    // moves to 4,095 so that no half character is shown.
    if (answer.at(length - 1).isHighSurrogate())
        --length;
    return answer.left(length) + QStringLiteral("...");
}
