/*
 * Builds the web, download and local file addresses for one application name. Each base address
 * comes from a process-wide override if one is set, otherwise from a built-in constant. Most web
 * pages are not addressed directly: redirectUrl sends a target word to "/api/redirect" together
 * with the application, language and extra items. The update check, news feed and feedback
 * addresses have their own paths and put together their own queries.
 */
#include "core/GUrlProvider.h"

#include "core/BaseUrls.h"
#include "core/GApplicationAddons.h"
#include "core/IExporterNameSource.h"
#include "core/SystemInquiry.h"
#include "core/UiLanguage.h"

#include <QCoreApplication>
#include <QDir>
#include <QRegularExpression>
#include <QUrlQuery>

namespace {

// An empty string means no override. Being static, it applies to every provider object, including
// those already made.
QString& webBaseOverride()
{
    static QString base;
    return base;
}

QString& downloadBaseOverride()
{
    static QString base;
    return base;
}

QString& apiBaseOverride()
{
    static QString base;
    return base;
}

// Accepts https with any host, or plain http only to the numeric loopback address with an explicit
// port. The address has to end in "/api/v1", so a trailing slash is refused. The excluded
// characters keep a user name, query, fragment or further path out of the host part.
bool isAcceptedApiBase(const QString& address)
{
    static const QRegularExpression pattern(
        QStringLiteral("^(https://[^/?#@\\s]+|http://127\\.0\\.0\\.1:[0-9]{1,5})/api/v1$"));
    return pattern.match(address).hasMatch();
}

QUrl& statisticsOverride()
{
    static QUrl url;
    return url;
}

QString uiLanguageCode()
{
    return UiLanguage::instance()->language();
}

// Tolerant parsing encodes stray characters such as a blank instead of rejecting the address.
// setQuery replaces the query as a whole, so callers collect all items beforehand.
QUrl webAddress(const QString& address, const QUrlQuery& query)
{
    QUrl url(address, QUrl::TolerantMode);
    url.setQuery(query);
    return url;
}

// Decided when the program is built, not at run time. Any system other than Windows and macOS
// reports "linux".
QString updatePlatform()
{
#if defined(Q_OS_WIN)
    return QStringLiteral("win");
#elif defined(Q_OS_MACOS)
    return QStringLiteral("mac");
#else
    return QStringLiteral("linux");
#endif
}

} // namespace

GUrlProvider::GUrlProvider(const QString& applicationName)
    : m_applicationName(applicationName)
{
}

GUrlProvider::~GUrlProvider() = default;

void GUrlProvider::setBaseUrlOverride(const QString& webBaseUrl, const QString& downloadBaseUrl)
{
    // Both bases are replaced together; passing an empty string for one returns that one to its
    // built-in address.
    webBaseOverride() = webBaseUrl;
    downloadBaseOverride() = downloadBaseUrl;
}

bool GUrlProvider::setApiBaseUrlOverride(const QString& apiBaseUrl)
{
    // A refused address leaves the earlier override in force. The empty string skips the pattern
    // because it clears the override.
    if (!apiBaseUrl.isEmpty() && !isAcceptedApiBase(apiBaseUrl))
        return false;
    apiBaseOverride() = apiBaseUrl;
    return true;
}

QString GUrlProvider::apiBaseUrl() const
{
    const QString& base = apiBaseOverride();
    return base.isEmpty() ? QStringLiteral(VERBATRIX_API_BASE_URL) : base;
}

QUrl GUrlProvider::statisticsUrl(const QString& siteId)
{
    const QUrl& override = statisticsOverride();
    // An override is used as it stands, so the site id plays no part in it.
    if (!override.isEmpty())
        return override;
    // Site id "12" gives a host starting with "t12." and the path "/p". Both values go through one
    // arg call, so a "%2" inside the id would not be taken for a placeholder.
    return QUrl(QStringLiteral("https://t%1.%2/p").arg(siteId, QStringLiteral(VERBATRIX_STATISTICS_DOMAIN)));
}

bool GUrlProvider::setStatisticsUrlOverride(const QUrl& url)
{
    // QUrl keeps the scheme in lower case, so an exact comparison is enough. Plain http passes
    // only for the numeric loopback host; a host name such as "localhost" does not.
    const bool secure = url.scheme() == QLatin1String("https") && !url.host().isEmpty();
    const bool loopback = url.scheme() == QLatin1String("http") && url.host() == QLatin1String("127.0.0.1");
    // An empty URL is let through first, since it is not valid by itself but serves to clear the
    // override.
    if (!url.isEmpty() && !(url.isValid() && (secure || loopback)))
        return false;
    statisticsOverride() = url;
    return true;
}

QString GUrlProvider::webBaseUrl() const
{
    const QString& base = webBaseOverride();
    return base.isEmpty() ? QStringLiteral(VERBATRIX_WEB_BASE_URL) : base;
}

QString GUrlProvider::downloadBaseUrl() const
{
    const QString& base = downloadBaseOverride();
    return base.isEmpty() ? QStringLiteral(VERBATRIX_DOWNLOAD_BASE_URL) : base;
}

// Items are appended, not replaced: a caller that adds "p", "utm_source" or "lang" itself would
// send it twice.
void GUrlProvider::addCommonQueryItems(QUrlQuery& query) const
{
    query.addQueryItem(QStringLiteral("p"), m_applicationName);
    query.addQueryItem(QStringLiteral("utm_source"), m_applicationName);
    query.addQueryItem(QStringLiteral("lang"), uiLanguageCode());
}

void GUrlProvider::addExporterItem(QMap<QString, QString>& extraItems, const QString& exporter) const
{
    const QString key = QStringLiteral("exporter");
    // A name given by the caller wins over the active exporter. If neither is known, the key is
    // left out altogether rather than sent empty.
    if (!exporter.isEmpty()) {
        extraItems.insert(key, exporter);
        return;
    }
    const IExporterNameSource* source = IExporterNameSource::installed();
    const QString active = source ? source->activeExporterName() : QString();
    if (!active.isEmpty())
        extraItems.insert(key, active);
}

QUrl GUrlProvider::redirectUrl(const QString& target, const QMap<QString, QString>& extraItems) const
{
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("s"), target);
    addCommonQueryItems(query);
    // QMap iterates in key order, so the extras follow the common items alphabetically. For
    // shareUrl, "exporter" comes before "service" although it is inserted later.
    for (auto it = extraItems.constBegin(); it != extraItems.constEnd(); ++it)
        query.addQueryItem(it.key(), it.value());
    return webAddress(webBaseUrl() + QStringLiteral("/api/redirect"), query);
}

QUrl GUrlProvider::feedbackUrl() const
{
    QUrlQuery query;
    addCommonQueryItems(query);
    return webAddress(webBaseUrl() + QStringLiteral("/api/feedback"), query);
}

// Does not use addCommonQueryItems: the application is named in the path, in lower case, so "Demo"
// asks below "/releases/demo/". Only the language item is shared with the other addresses.
QUrl GUrlProvider::updateCheckUrl(bool includeBetaReleases) const
{
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("v"), QCoreApplication::applicationVersion());
    query.addQueryItem(QStringLiteral("b"), includeBetaReleases ? QStringLiteral("yes") : QStringLiteral("no"));
    // The update feed's server picks the installer by "o": a Windows package
    // offered on another system could not be installed there.
    query.addQueryItem(QStringLiteral("o"), updatePlatform());
    query.addQueryItem(QStringLiteral("ov"), SystemInquiry::instance()->osVersion());
    query.addQueryItem(QStringLiteral("lang"), uiLanguageCode());
    return webAddress(QStringLiteral("%1/releases/%2/updatecheck.php").arg(downloadBaseUrl(), m_applicationName.toLower()),
                      query);
}

QUrl GUrlProvider::documentationHomeUrl() const
{
    QMap<QString, QString> extra;
    // The empty name makes addExporterItem fall back to the active exporter.
    addExporterItem(extra, QString());
    return redirectUrl(QStringLiteral("documentation"), extra);
}

QUrl GUrlProvider::supportUrl() const
{
    QMap<QString, QString> extra;
    addExporterItem(extra, QString());
    return redirectUrl(QStringLiteral("support"), extra);
}

QUrl GUrlProvider::gettingStartedUrl(bool gettingStarted, const QString& exporter) const
{
    QMap<QString, QString> extra;
    addExporterItem(extra, exporter);
    // Both pages take the same extras; the flag only selects the target word.
    return redirectUrl(gettingStarted ? QStringLiteral("getting-started") : QStringLiteral("tutorials"), extra);
}

QUrl GUrlProvider::shareUrl(const QString& service) const
{
    QMap<QString, QString> extra;
    extra.insert(QStringLiteral("service"), service);
    addExporterItem(extra, QString());
    return redirectUrl(QStringLiteral("share"), extra);
}

QUrl GUrlProvider::newsFeedUrl(const QString& exporter, int feedVersion) const
{
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("version"), QCoreApplication::applicationVersion());
    // Added even when empty, unlike in addExporterItem. "version" carries the application's
    // version and "api" that of the feed.
    query.addQueryItem(QStringLiteral("exporter"), exporter);
    query.addQueryItem(QStringLiteral("lang"), uiLanguageCode());
    query.addQueryItem(QStringLiteral("api"), QString::number(feedVersion));
    return webAddress(QStringLiteral("%1/api/%2/news").arg(webBaseUrl(), m_applicationName.toLower()), query);
}

QUrl GUrlProvider::licenseAgreementsUrl() const
{
    const QString page = resourcesDirectory().absoluteFilePath(QStringLiteral("documents/LicenseAgreement.html"));
    // UiLanguage gets the absolute path of the base page and decides which file is opened; the
    // acknowledgements below use one fixed file for all languages.
    return QUrl::fromLocalFile(UiLanguage::instance()->localizedFilePath(page));
}

QUrl GUrlProvider::acknowledgementsUrl() const
{
    return QUrl::fromLocalFile(resourcesDirectory().absoluteFilePath(QStringLiteral("documents/Acknowledgements.html")));
}

bool GUrlProvider::isPlaceholderHost(const QUrl& url)
{
    const QString host = url.host();
    // The leading dot keeps a name like "notinvalid" from matching, while "api.invalid" does. The
    // bare name has no dot and needs the second test. A URL without a host, such as a local file,
    // gives false.
    return host.endsWith(QLatin1String(".invalid"), Qt::CaseInsensitive)
        || host.compare(QLatin1String("invalid"), Qt::CaseInsensitive) == 0;
}
