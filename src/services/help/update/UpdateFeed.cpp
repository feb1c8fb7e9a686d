#include "services/help/update/UpdateFeed.h"

#include "core/GApplicationAddons.h"
#include "core/GLogStream.h"
#include "core/GSettings.h"
#include "core/GUrlProvider.h"
#include "core/NetworkReplies.h"
#include "core/Version.h"

#include <QCoreApplication>
#include <QDomDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRegularExpression>

#include <limits>

namespace {

// The request attribute that carries a check's mode to its reply.
constexpr auto s_interactiveAttribute = QNetworkRequest::Attribute(QNetworkRequest::User + 1);
// An app cast lists a few releases; like the news feed, a larger reply is
// no feed.
constexpr qint64 s_maxFeedBytes = 1024 * 1024;
// Even the largest feed arrives within this on a slow line; a server that
// trickles a byte now and then is given up here.
constexpr int s_deadlineMs = 60000;

QList<int> versionPieces(const QString& version)
{
    static const QRegularExpression separators(QStringLiteral("[^0-9]+"));
    QList<int> pieces;
    for (const QString& piece : version.split(separators, Qt::SkipEmptyParts)) {
        bool ok = false;
        const qlonglong value = piece.toLongLong(&ok);
        pieces << (ok && value <= std::numeric_limits<int>::max() ? int(value) : 0);
    }
    return pieces;
}

QSharedPointer<GUrlProvider> urlProvider()
{
    if (const GApplicationAddons* addons = applicationAddons())
        return addons->urlProvider();
    return QSharedPointer<GUrlProvider>::create(QCoreApplication::applicationName());
}

} // namespace

int compareVersions(const QString& a, const QString& b)
{
    const QList<int> left = versionPieces(a);
    const QList<int> right = versionPieces(b);
    for (qsizetype i = 0; i < left.size() && i < right.size(); ++i) {
        if (left.at(i) != right.at(i))
            return left.at(i) > right.at(i) ? 1 : -1;
    }
    if (left.size() == right.size())
        return 0;
    return left.size() > right.size() ? 1 : -1;
}

UpdateFeed::UpdateFeed(QObject* parent)
    : QObject(parent)
    , m_network(new QNetworkAccessManager(this))
{
    connect(m_network, &QNetworkAccessManager::finished, this, &UpdateFeed::replyFinished);
}

UpdateFeed::~UpdateFeed() = default;

void UpdateFeed::check(bool background)
{
    const bool beta = GSettings().enableBetaUpdates() || !QStringLiteral(VERBATRIX_PRERELEASE_TAG).isEmpty();
    const QUrl url = urlProvider()->updateCheckUrl(beta);
    if (GUrlProvider::isPlaceholderHost(url)) {
        // A build without the service: no request, and a user who asked
        // hears why rather than a failed read of a feed that never came.
        if (!background) {
            QMetaObject::invokeMethod(
                this, [this] { emit checkFailed(tr("The online service is not available in this build.")); },
                Qt::QueuedConnection);
        }
        return;
    }
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("text/xml"));
    request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    request.setAttribute(s_interactiveAttribute, !background);
    QNetworkReply* reply = m_network->post(request, QByteArray());
    watchTransfer(reply);
    limitReplySize(reply, s_maxFeedBytes);
    limitReplyTime(reply, fittedDeadlineMs(s_deadlineMs));
}

void UpdateFeed::replyFinished(QNetworkReply* reply)
{
    reply->deleteLater();
    const bool interactive = reply->request().attribute(s_interactiveAttribute).toBool();
    if (replyTimedOut(reply) || replyTooLarge(reply)) {
        G_LOG_CAT(GLogLevels::Warning, "UpdateFeed::replyFinished")
            << (replyTooLarge(reply) ? "update feed larger than 1 MiB, dropped" : "update check timed out");
        if (!interactive)
            return;
        if (replyTooLarge(reply))
            emit checkFailed(tr("Can't read app cast feed. (Larger than 1 MiB)"));
        else
            emit checkFailed(tr("The update server did not answer in time."));
        return;
    }
    // Otherwise the body decides: a failed request leaves an empty or
    // foreign body, which the parse reports like any unreadable feed.
    parseXML(reply->readAll(), interactive);
}

void UpdateFeed::parseXML(const QByteArray& data, bool interactiveMode)
{
    QDomDocument document;
    // Without namespace processing, so "sparkle:version" is matched as written.
    if (!document.setContent(data, false)) {
        if (interactiveMode) {
            gWarning() << QStringLiteral("Update check failed, can't parse XML: \"%1\"").arg(replyExcerpt(data));
            emit checkFailed(tr("Can't read app cast feed. (No XML)"));
        }
        return;
    }
    const QDomElement rss = document.firstChildElement(QStringLiteral("rss"));
    if (rss.isNull()) {
        if (interactiveMode)
            emit checkFailed(tr("Can't read app cast feed. (Not RSS)"));
        return;
    }
    const QDomElement channel = rss.firstChildElement(QStringLiteral("channel"));
    if (channel.isNull()) {
        if (interactiveMode)
            emit checkFailed(tr("Can't read app cast feed. (No channel found)"));
        return;
    }

    const QString runningVersion = QCoreApplication::applicationVersion();
    m_latestVersion = runningVersion;
    m_releaseNotesLink.clear();
    m_downloadUrl.clear();
    m_edSignature.clear();
    // The items are read as one run of sibling elements from the first
    // <item>; anything that is not an element (a comment) ends the run.
    for (QDomNode node = channel.firstChildElement(QStringLiteral("item")); node.isElement();
         node = node.nextSibling()) {
        const QDomElement item = node.toElement();
        const QDomElement enclosure = item.firstChildElement(QStringLiteral("enclosure"));
        const QString version = enclosure.attribute(QStringLiteral("sparkle:version"));
        if (compareVersions(version, m_latestVersion) != 1)
            continue;
        m_latestVersion = version;
        m_releaseNotesLink = item.firstChildElement(QStringLiteral("sparkle:releaseNotesLink")).text();
        m_downloadUrl = enclosure.attribute(QStringLiteral("url"));
        m_edSignature = enclosure.attribute(QStringLiteral("sparkle:edSignature"));
    }

    if (m_latestVersion == runningVersion) {
        if (interactiveMode)
            emit noUpdateAvailable();
        return;
    }
    if (interactiveMode || !GSettings().skippedVersions().contains(m_latestVersion))
        emit updateAvailable(interactiveMode);
}
