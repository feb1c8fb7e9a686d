#pragma once

#include <QMap>
#include <QString>
#include <QUrl>

class QUrlQuery;

// Every web address of the framework and the two local document pages. All
// web addresses hang off two bases (web site and downloads) and carry the
// application name and the UI language. GUI thread only; holds no changing
// state, the active window is read when an address is built. Nothing fails:
// a missing exporter only leaves the "exporter" item out.
class GUrlProvider
{
public:
    explicit GUrlProvider(const QString& applicationName);
    virtual ~GUrlProvider();

    // web base + "/api/redirect" with s=target, p, utm_source, lang, then the
    // extra items in ascending name order.
    virtual QUrl redirectUrl(const QString& target, const QMap<QString, QString>& extraItems = {}) const;
    virtual QUrl feedbackUrl() const;
    virtual QUrl updateCheckUrl(bool includeBetaReleases) const;
    virtual QUrl documentationHomeUrl() const;
    virtual QUrl supportUrl() const;
    // "getting-started" when the flag is set, else "tutorials". An empty
    // exporter takes the active document window's.
    virtual QUrl gettingStartedUrl(bool gettingStarted, const QString& exporter) const;
    virtual QUrl shareUrl(const QString& service) const;
    // Carries "exporter" also when it is empty.
    virtual QUrl newsFeedUrl(const QString& exporter, int feedVersion) const;
    virtual QUrl licenseAgreementsUrl() const;
    virtual QUrl acknowledgementsUrl() const;
    virtual QString downloadBaseUrl() const;
    virtual QString webBaseUrl() const;

    // Appends p and utm_source (the application name) and lang.
    void addCommonQueryItems(QUrlQuery& query) const;
    // Sets "exporter" to the given exporter or, when that is empty, to the
    // active document window's; leaves the map alone when both are empty.
    void addExporterItem(QMap<QString, QString>& extraItems, const QString& exporter) const;

    const QString& applicationName() const { return m_applicationName; }

    // Points both bases elsewhere for the whole process (tests aim them at a
    // local server); empty texts return to the configured bases.
    static void setBaseUrlOverride(const QString& webBaseUrl, const QString& downloadBaseUrl);

    // The online service's API base, "https://<host>/api/v1" without a
    // trailing slash: the configured one unless an override is set.
    QString apiBaseUrl() const;
    // Points the API base elsewhere for the whole process; an empty text
    // returns to the configured base. Accepts "https://<host>/api/v1" and,
    // for a local stand-in, only "http://127.0.0.1:<port>/api/v1": the API
    // carries account data, so no other plain-text address is taken. A refused
    // address leaves the current base as it is and answers false.
    static bool setApiBaseUrlOverride(const QString& apiBaseUrl);

    // The usage-statistics endpoint: "https://t<site id>.<statistics
    // domain>/p", or the override. Any thread once set up.
    static QUrl statisticsUrl(const QString& siteId);
    // Points the endpoint elsewhere for the whole process (tests aim it at a
    // local server); an empty URL returns to the built-in endpoint. Takes
    // https addresses and, for a local stand-in, only http ones on
    // 127.0.0.1: the messages carry the user id, so no other plain-text
    // address is taken. A refused address leaves the current endpoint as it
    // is and answers false.
    static bool setStatisticsUrlOverride(const QUrl& url);

    // Whether the address's host is the placeholder of a build without the
    // online service: "invalid" or a name under it, which never resolves
    // (RFC 2606, section 2). Nothing is sent to such an address.
    static bool isPlaceholderHost(const QUrl& url);

private:
    QString m_applicationName;
};
