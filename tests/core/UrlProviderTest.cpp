/*
 * Checks how web addresses are put together from a base and a path or query, and which replacement
 * bases are accepted for the API. The overrides are static state shared by the whole process, so
 * the fixture sets loopback addresses before each test and clears them afterwards. The provider
 * holds no copy of them: it is built before the overrides are set and still answers with them.
 */
#include "core/UrlProvider.h"

#include "core/BaseUrls.h"

#include "support/QtPrinters.h"

#include <QUrlQuery>

#include <gtest/gtest.h>

namespace {

// Loopback with an explicit port and the path /api/v1 is the one form of plain http that the
// override accepts.
const QString kApiBase = QStringLiteral("http://127.0.0.1:8099/api/v1");

class UrlProviderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Asserted, because after a refusal the tests would go on with the built-in address.
        ASSERT_TRUE(GUrlProvider::setApiBaseUrlOverride(kApiBase));
        GUrlProvider::setBaseUrlOverride(QStringLiteral("http://127.0.0.1:8080"), QStringLiteral("http://127.0.0.1:8081"));
    }
    void TearDown() override
    {
        // An empty string removes an override; without this the loopback addresses would leak into
        // later tests.
        GUrlProvider::setApiBaseUrlOverride(QString());
        GUrlProvider::setBaseUrlOverride(QString(), QString());
    }

    const UrlProvider provider;
};

} // namespace

TEST_F(UrlProviderTest, ApiAddressesHangOffTheBaseWithSortedQueryItems)
{
    // An empty path adds no trailing slash.
    EXPECT_EQ(provider.apiUrl(QString()).toString(), kApiBase);
    EXPECT_EQ(provider.apiUrl(QStringLiteral("user")).toString(), kApiBase + QStringLiteral("/user"));
    EXPECT_FALSE(provider.apiUrl(QStringLiteral("user")).hasQuery());

    // The map orders its keys by code unit, so B comes before a whatever the order of insertion.
    QMap<QString, QString> items;
    items.insert(QStringLiteral("source"), QStringLiteral("en"));
    items.insert(QStringLiteral("B"), QStringLiteral("2"));
    items.insert(QStringLiteral("a"), QStringLiteral("x y"));
    const QUrl url = provider.apiUrl(QStringLiteral("available-translators"), items);
    EXPECT_EQ(url.toString(QUrl::RemoveQuery), kApiBase + QStringLiteral("/available-translators"));
    // Decoded for the comparison, since the blank in "x y" is encoded in the address itself.
    EXPECT_EQ(QUrlQuery(url).toString(QUrl::FullyDecoded), QStringLiteral("B=2&a=x y&source=en"));
}

TEST_F(UrlProviderTest, DictionaryAndRedirectLinks)
{
    // Dictionary files are named with an underscore, so the language code pt-BR becomes pt_BR.
    EXPECT_TRUE(provider.dictionaryDownloadUrl(QStringLiteral("pt-BR"))
                    .toString()
                    .endsWith(QStringLiteral("/public/verbatrix/dictionaries/pt_BR.zip")));
    // Dictionaries come from the second base address, port 8081 here.
    EXPECT_EQ(provider.dictionaryDownloadUrl(QStringLiteral("de")).toString(),
              QStringLiteral("http://127.0.0.1:8081/public/verbatrix/dictionaries/de.zip"));

    QStringList keys;
    const auto pairs = QUrlQuery(provider.translationServicePrivacyPolicyUrl()).queryItems();
    for (const auto& pair : pairs)
        keys << pair.first;
    // Comparing lists checks the order of the parameters as well as their names.
    EXPECT_EQ(keys, (QStringList{QStringLiteral("s"), QStringLiteral("p"), QStringLiteral("utm_source"),
                                 QStringLiteral("lang")}));
    EXPECT_EQ(QUrlQuery(provider.documentationUrl(QStringLiteral("accordix"))).queryItemValue(QStringLiteral("feature")),
              QStringLiteral("accordix"));
    EXPECT_EQ(QUrlQuery(provider.externalUrl(QStringLiteral("t"))).queryItemValue(QStringLiteral("target")),
              QStringLiteral("t"));
}

TEST_F(UrlProviderTest, ApiOverrideTakesHttpsOrLocalHttpOnly)
{
    struct Case
    {
        const char* name;
        QString base;
        bool accepted;
    } const cases[] = {
        {"https", QStringLiteral("https://api.example.test/api/v1"), true},
        {"https with port", QStringLiteral("https://api.example.test:8443/api/v1"), true},
        {"loopback http", QStringLiteral("http://127.0.0.1:1234/api/v1"), true},
        {"other http host", QStringLiteral("http://api.example.test/api/v1"), false},
        {"loopback without port", QStringLiteral("http://127.0.0.1/api/v1"), false},
        {"localhost name", QStringLiteral("http://localhost:1234/api/v1"), false},
        {"other path", QStringLiteral("https://api.example.test/api/v2"), false},
        {"trailing slash", QStringLiteral("https://api.example.test/api/v1/"), false},
        {"credentials", QStringLiteral("https://user@api.example.test/api/v1"), false},
        {"loopback prefix of a host", QStringLiteral("http://127.0.0.1.example.test:80/api/v1"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each row starts from the same known base, so a row accepted earlier can't hide a refusal
        // that changed something.
        ASSERT_TRUE(GUrlProvider::setApiBaseUrlOverride(kApiBase));
        EXPECT_EQ(GUrlProvider::setApiBaseUrlOverride(c.base), c.accepted);
        // A refused base leaves the previous override in force.
        EXPECT_EQ(provider.apiBaseUrl(), c.accepted ? c.base : kApiBase);
    }
    // Clearing the override also counts as success and brings back the built-in address.
    ASSERT_TRUE(GUrlProvider::setApiBaseUrlOverride(QString()));
    EXPECT_EQ(provider.apiBaseUrl(), QStringLiteral(VERBATRIX_API_BASE_URL));
    EXPECT_TRUE(provider.apiBaseUrl().startsWith(QStringLiteral("https://")));
    EXPECT_TRUE(provider.apiBaseUrl().endsWith(QStringLiteral("/api/v1")));
}
