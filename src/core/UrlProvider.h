#pragma once

#include "core/GUrlProvider.h"

#include <QMap>
#include <QString>
#include <QUrl>

// The program's own web addresses on top of the framework's: the online
// service's API, the dictionary archives and the redirect links of its
// features. Cheap to make; build one
// where an address is needed. GUI thread only.
class UrlProvider : public GUrlProvider
{
public:
    UrlProvider();

    // The API base, then "/" and the path when there is one (the path is
    // taken as it is: a caller puts outside text such as a job id into it
    // percent-encoded), with the items as query in ascending key order.
    QUrl apiUrl(const QString& path, const QMap<QString, QString>& queryItems = {}) const;

    // The download base, "/public/verbatrix/dictionaries/" and the package
    // name with "-" as "_", then ".zip".
    QUrl dictionaryDownloadUrl(const QString& package) const;
    // The redirect links "documentation" (feature=...) and "external"
    // (target=...).
    QUrl documentationUrl(const QString& feature) const;
    QUrl externalUrl(const QString& target) const;
    // The redirect link "translationServicePrivacyPolicy", with no item of
    // its own.
    QUrl translationServicePrivacyPolicyUrl() const;
};
