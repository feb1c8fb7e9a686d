#include "core/NetworkReplies.h"

#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrl>

#include <algorithm>

namespace {

constexpr int s_defaultTransferTimeoutMs = 30000;
int s_transferTimeoutOverrideMs = 0;
constexpr qsizetype s_excerptBytes = 300;
constexpr qsizetype s_shownAnswerLength = 4096;

// Set on a reply this file aborted, to tell the reason from a caller's abort.
const char* const s_timedOutProperty = "vxReplyTimedOut";
const char* const s_tooLargeProperty = "vxReplyTooLarge";
const char* const s_sizeLimitProperty = "vxReplySizeLimit";

void abortTooLarge(QNetworkReply* reply)
{
    if (reply->property(s_tooLargeProperty).toBool())
        return;
    reply->setProperty(s_tooLargeProperty, true);
    reply->abort();
}

void abortTimedOut(QNetworkReply* reply)
{
    if (reply->isFinished())
        return;
    reply->setProperty(s_timedOutProperty, true);
    reply->abort();
}

} // namespace

int transferTimeoutMs()
{
    return s_transferTimeoutOverrideMs > 0 ? s_transferTimeoutOverrideMs : s_defaultTransferTimeoutMs;
}

void setTransferTimeoutOverride(int milliseconds)
{
    s_transferTimeoutOverrideMs = std::max(0, milliseconds);
}

void watchTransfer(QNetworkReply* reply, int timeoutMs)
{
    auto* watchdog = new QTimer(reply);
    watchdog->setSingleShot(true);
    watchdog->setInterval(timeoutMs > 0 ? timeoutMs : transferTimeoutMs());
    QObject::connect(watchdog, &QTimer::timeout, reply, [reply] { abortTimedOut(reply); });
    const auto restart = [watchdog] { watchdog->start(); };
    QObject::connect(reply, &QNetworkReply::uploadProgress, watchdog, restart);
    QObject::connect(reply, &QNetworkReply::downloadProgress, watchdog, restart);
    QObject::connect(reply, &QNetworkReply::finished, watchdog, &QTimer::stop);
    watchdog->start();
}

void limitReplyTime(QNetworkReply* reply, int deadlineMs)
{
    auto* deadline = new QTimer(reply);
    deadline->setSingleShot(true);
    QObject::connect(deadline, &QTimer::timeout, reply, [reply] { abortTimedOut(reply); });
    QObject::connect(reply, &QNetworkReply::finished, deadline, &QTimer::stop);
    deadline->start(deadlineMs);
}

void limitReplySize(QNetworkReply* reply, qint64 maxBytes)
{
    reply->setProperty(s_sizeLimitProperty, maxBytes);
    QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, [reply, maxBytes] {
        bool known = false;
        const qint64 announced = reply->header(QNetworkRequest::ContentLengthHeader).toLongLong(&known);
        if (known && announced > maxBytes)
            abortTooLarge(reply);
    });
    // Both: the progress counts what arrived in all (also what a reader took
    // already), the buffer is checked before the progress is reported.
    QObject::connect(reply, &QNetworkReply::downloadProgress, reply, [reply, maxBytes](qint64 received, qint64 total) {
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

RedirectVerdict checkRedirect(const QUrl& from, const QUrl& to, int redirectsSoFar)
{
    const int defaultPort = from.scheme() == QLatin1String("https") ? 443 : 80;
    const bool sameOrigin = to.scheme() == from.scheme() && to.host().compare(from.host(), Qt::CaseInsensitive) == 0
                            && to.port(defaultPort) == from.port(defaultPort);
    if (!sameOrigin)
        return RedirectVerdict::OtherOrigin;
    return redirectsSoFar < maxRedirects ? RedirectVerdict::Follow : RedirectVerdict::TooMany;
}

void keepRedirectsAtOrigin(QNetworkRequest& request)
{
    // Qt's user-verified policy loses its way after the second redirect of
    // a reply (Qt 6.4); its same-origin policy compares scheme, host and port
    // as checkRedirect does.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::SameOriginRedirectPolicy);
    request.setMaximumRedirectsAllowed(maxRedirects);
}

RedirectVerdict refusedRedirect(const QNetworkReply* reply)
{
    switch (reply->error()) {
    case QNetworkReply::InsecureRedirectError:
        return RedirectVerdict::OtherOrigin;
    case QNetworkReply::TooManyRedirectsError:
        return RedirectVerdict::TooMany;
    default:
        return RedirectVerdict::Follow;
    }
}

QString replyExcerpt(const QByteArray& body)
{
    QByteArray head = body.left(s_excerptBytes);
    // Never end inside a UTF-8 sequence.
    while (head.size() < body.size() && !head.isEmpty() && (uchar(body.at(head.size())) & 0xC0) == 0x80)
        head.chop(1);
    QString text = QString::fromUtf8(head);
    if (head.size() < body.size())
        text += QStringLiteral("...");
    return QStringLiteral("%1 bytes: %2").arg(body.size()).arg(text);
}

QString shownAnswer(const QByteArray& body)
{
    const QString answer = QString::fromUtf8(body).trimmed();
    if (answer.size() <= s_shownAnswerLength)
        return answer;
    qsizetype length = s_shownAnswerLength;
    if (answer.at(length - 1).isHighSurrogate())
        --length;
    return answer.left(length) + QStringLiteral("...");
}
