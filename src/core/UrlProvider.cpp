/*
 * Joins bases and redirect links that it does not define itself with what the caller passes in: a
 * path and query items, a package name, or a single redirect item. It keeps no state of its own.
 */
#include "core/UrlProvider.h"

#include <QUrlQuery>

UrlProvider::UrlProvider()
    : GUrlProvider(QStringLiteral("Verbatrix"))
{
}

QUrl UrlProvider::apiUrl(const QString& path, const QMap<QString, QString>& queryItems) const
{
    QString address = apiBaseUrl();
    if (!path.isEmpty())
        address += QLatin1Char('/') + path;
    QUrlQuery query;
    for (auto it = queryItems.constBegin(); it != queryItems.constEnd(); ++it)
        query.addQueryItem(it.key(), it.value());
    QUrl url(address, QUrl::TolerantMode);
    // Replaces the query the address was parsed with, so a "?" inside path does not add items.
    url.setQuery(query);
    return url;
}

QUrl UrlProvider::dictionaryDownloadUrl(const QString& package) const
{
    QString name = package;
    name.replace(QLatin1Char('-'), QLatin1Char('_'));
    // Both values go in with one arg call, so a "%2" inside the base would stay text.
    return QUrl(QStringLiteral("%1/public/verbatrix/dictionaries/%2.zip").arg(downloadBaseUrl(), name),
                QUrl::TolerantMode);
}

QUrl UrlProvider::documentationUrl(const QString& feature) const
{
    return redirectUrl(QStringLiteral("documentation"), {{QStringLiteral("feature"), feature}});
}

QUrl UrlProvider::externalUrl(const QString& target) const
{
    return redirectUrl(QStringLiteral("external"), {{QStringLiteral("target"), target}});
}

QUrl UrlProvider::translationServicePrivacyPolicyUrl() const
{
    return redirectUrl(QStringLiteral("translationServicePrivacyPolicy"));
}
