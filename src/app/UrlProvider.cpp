/*
 * Builds the program's web addresses: dictionary downloads from the download base, the other pages
 * through redirectUrl with a page name and, where needed, one query value.
 */
#include "app/UrlProvider.h"

UrlProvider::UrlProvider()
    : GUrlProvider(QStringLiteral("Verbatrix"))
{
}

QUrl UrlProvider::dictionaryDownloadUrl(const QString& package) const
{
    QString name = package;
    // "de-at" becomes "de_at.zip"; the remaining characters go into the path as given.
    name.replace(QLatin1Char('-'), QLatin1Char('_'));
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
