/*
 * Checks the web addresses that GUrlProvider builds: the base and path, then each query item in
 * its order. The fixture points the provider at two loopback bases and fixes the program version,
 * the OS version and the active exporter, so the expected lists can be written out in full. Small
 * helpers split a URL into its address and its decoded items, and put together the items that many
 * addresses share. The overrides are process-wide, so they are taken back after use. The remaining
 * tests cover local document pages, the resources folder and the statistics endpoint.
 */
#include "core/GUrlProvider.h"

#include "core/GApplicationAddons.h"
#include "core/GSettings.h"
#include "core/IExporterNameSource.h"
#include "core/SystemInquiryLinux.h"
#include "core/UiLanguage.h"

#include "support/SettingsSandbox.h"
#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QUrlQuery>

#include <gtest/gtest.h>

#include <functional>

namespace {

// The two bases differ in their port, so a URL built on the wrong one fails the address
// comparison.
const QString kWebBase = QStringLiteral("http://127.0.0.1:8080");
const QString kDownloadBase = QStringLiteral("http://127.0.0.1:8081");
// The update feed offers the installer of the system asking.
#if defined(Q_OS_WIN)
const QString kPlatformItem = QStringLiteral("o=win");
#elif defined(Q_OS_MACOS)
const QString kPlatformItem = QStringLiteral("o=mac");
#else
const QString kPlatformItem = QStringLiteral("o=linux");
#endif

// The name starts out empty, which counts as no active exporter: the table test then expects no
// exporter item in the redirects.
class FixedExporter : public IExporterNameSource
{
public:
    QString activeExporterName() const override { return name; }
    QString name;
};

// Replaces only the OS version, which the update check must send as ov=12.4 whatever machine runs
// the test.
class FixedOsVersion : public SystemInquiryLinux
{
public:
    QString osVersion() const override { return QStringLiteral("12.4"); }
};

// Every item of the query, decoded, as "name=value" in order.
QStringList items(const QUrl& url)
{
    QStringList result;
    // The query is split at its separators before the values are decoded, so an encoded ampersand
    // inside a value stays in that value and "a=1 & 2" comes out as one item.
    const auto pairs = QUrlQuery(url).queryItems(QUrl::FullyDecoded);
    for (const auto& pair : pairs)
        result.append(pair.first + QLatin1Char('=') + pair.second);
    return result;
}

QString address(const QUrl& url)
{
    return url.toString(QUrl::RemoveQuery);
}

// Asks for the language at the time of the call, so the expectation follows whatever language is
// installed in the process at that moment.
QString lang()
{
    return QStringLiteral("lang=") + UiLanguage::instance()->language();
}

// These three items follow the s item of a redirect and open the feedback query. With s in front
// they take positions 0 to 3, so the extra items of a redirect start at 4.
QStringList common()
{
    return {QStringLiteral("p=Verbatrix"), QStringLiteral("utm_source=Verbatrix"), lang()};
}

// Lets a table row read as "s=x" + common(). The sum is worked out from the left, so this operator
// runs first and further lists are then appended with the list's own operator.
QStringList operator+(const char* item, QStringList rest)
{
    rest.prepend(QString::fromUtf8(item));
    return rest;
}

class GUrlProviderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Static, so it acts on the const provider member although that was constructed earlier.
        GUrlProvider::setBaseUrlOverride(kWebBase, kDownloadBase);
        // Expected back as v in the update check and as version in the news feed.
        QCoreApplication::setApplicationVersion(QStringLiteral("5.7.0"));
        SystemInquiry::setInstance(new FixedOsVersion);
        // Only the address of a fixture member is handed over, so a test can change exporter.name
        // afterwards and the provider sees the new name.
        IExporterNameSource::install(&exporter);
    }
    void TearDown() override
    {
        // Has to happen before the fixture is destroyed, or the installed pointer would refer to a
        // dead member.
        IExporterNameSource::install(nullptr);
        // Puts an ordinary inquiry back, so that later tests do not see the fixed 12.4.
        SystemInquiry::setInstance(new SystemInquiryLinux);
        // Two empty strings clear the override and bring back the built-in bases.
        GUrlProvider::setBaseUrlOverride(QString(), QString());
    }

    FixedExporter exporter;
    // The name appears unchanged in p and utm_source, and in lower case in the paths of the update
    // check and the news feed.
    const GUrlProvider provider{QStringLiteral("Verbatrix")};
};

} // namespace

TEST_F(GUrlProviderTest, WebAddressesCarryTheirItemsInOrder)
{
    struct Case {
        const char* name;
        // A function rather than a finished URL, so that the address is built inside the loop,
        // where a failure is reported with the name of its row.
        std::function<QUrl()> url;
        QString address;
        QStringList items;
    } const cases[] = {
        {"getting started with an exporter", [&] { return provider.gettingStartedUrl(true, QStringLiteral("react-json")); },
         kWebBase + QStringLiteral("/api/redirect"), "s=getting-started" + common() + QStringList{QStringLiteral("exporter=react-json")}},
        {"tutorials without an exporter", [&] { return provider.gettingStartedUrl(false, QString()); },
         kWebBase + QStringLiteral("/api/redirect"), "s=tutorials" + common()},
        {"documentation", [&] { return provider.documentationHomeUrl(); }, kWebBase + QStringLiteral("/api/redirect"),
         "s=documentation" + common()},
        {"support", [&] { return provider.supportUrl(); }, kWebBase + QStringLiteral("/api/redirect"),
         "s=support" + common()},
        {"share", [&] { return provider.shareUrl(QStringLiteral("mastodon")); }, kWebBase + QStringLiteral("/api/redirect"),
         "s=share" + common() + QStringList{QStringLiteral("service=mastodon")}},
        {"redirect sorts the extra items by name",
         [&] {
             // The items go in as b, B, a and must come out as B, a, b: the order is by character
             // code, where capitals come before small letters. The value "1 & 2" also shows that
             // an ampersand is encoded, since otherwise it would split the item in two.
             return provider.redirectUrl(QStringLiteral("x"), {{QStringLiteral("b"), QStringLiteral("2")},
                                                              {QStringLiteral("B"), QStringLiteral("3")},
                                                              {QStringLiteral("a"), QStringLiteral("1 & 2")}});
         },
         kWebBase + QStringLiteral("/api/redirect"),
         "s=x" + common() + QStringList{QStringLiteral("B=3"), QStringLiteral("a=1 & 2"), QStringLiteral("b=2")}},
        {"feedback", [&] { return provider.feedbackUrl(); }, kWebBase + QStringLiteral("/api/feedback"), common()},
        {"update check", [&] { return provider.updateCheckUrl(false); },
         kDownloadBase + QStringLiteral("/releases/verbatrix/updatecheck.php"),
         QStringList{QStringLiteral("v=5.7.0"), QStringLiteral("b=no"), kPlatformItem, QStringLiteral("ov=12.4"), lang()}},
        {"update check with betas", [&] { return provider.updateCheckUrl(true); },
         kDownloadBase + QStringLiteral("/releases/verbatrix/updatecheck.php"),
         QStringList{QStringLiteral("v=5.7.0"), QStringLiteral("b=yes"), kPlatformItem, QStringLiteral("ov=12.4"), lang()}},
        {"news feed with an empty exporter", [&] { return provider.newsFeedUrl(QString(), 3); },
         kWebBase + QStringLiteral("/api/verbatrix/news"),
         QStringList{QStringLiteral("version=5.7.0"), QStringLiteral("exporter="), lang(), QStringLiteral("api=3")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QUrl url = c.url();
        EXPECT_EQ(address(url), c.address);
        EXPECT_EQ(items(url), c.items);
    }
}

TEST_F(GUrlProviderTest, ExporterOfTheActiveWindowFillsInAMissingOne)
{
    exporter.name = QStringLiteral("gettext");
    // The exporter is expected at the end, after the common items, so looking at the last item
    // checks both its value and its place.
    EXPECT_EQ(items(provider.documentationHomeUrl()).last(), QStringLiteral("exporter=gettext"));
    EXPECT_EQ(items(provider.supportUrl()).last(), QStringLiteral("exporter=gettext"));
    EXPECT_EQ(items(provider.gettingStartedUrl(false, QString())).last(), QStringLiteral("exporter=gettext"));
    // An exporter passed by the caller wins over the one of the active window.
    EXPECT_EQ(items(provider.gettingStartedUrl(true, QStringLiteral("react-json"))).last(),
              QStringLiteral("exporter=react-json"));
    // Whatever order they were set in, the map sends exporter before service.
    EXPECT_EQ(items(provider.shareUrl(QStringLiteral("mastodon"))).mid(4),
              (QStringList{QStringLiteral("exporter=gettext"), QStringLiteral("service=mastodon")}));
    // The feed sends only the exporter it was given.
    EXPECT_EQ(items(provider.newsFeedUrl(QString(), 3)).at(1), QStringLiteral("exporter="));

    // Without any source the item has to be absent altogether, not sent with an empty value.
    // TearDown installs null again, which changes nothing.
    IExporterNameSource::install(nullptr);
    EXPECT_FALSE(QUrlQuery(provider.documentationHomeUrl()).hasQueryItem(QStringLiteral("exporter")));
    EXPECT_FALSE(QUrlQuery(provider.shareUrl(QStringLiteral("x"))).hasQueryItem(QStringLiteral("exporter")));
}

TEST_F(GUrlProviderTest, EveryWebAddressCarriesTheStoredUiLanguage)
{
    SettingsSandbox sandbox;
    // Stored with a hyphen but reported and sent with an underscore: zh-CN becomes zh_CN.
    GSettings().setUiLanguage(QStringLiteral("zh-CN"));
    UiLanguage::instance()->install(QCoreApplication::instance());
    // Stops here if the language did not take effect, since the loop below would otherwise report
    // the same failure for each address.
    ASSERT_EQ(UiLanguage::instance()->language(), QStringLiteral("zh_CN"));

    // The arguments are arbitrary, as only the lang item is compared. The list mixes redirects,
    // feedback, update check and news feed because their queries are put together differently.
    const QUrl urls[] = {
        provider.redirectUrl(QStringLiteral("x")), provider.feedbackUrl(),         provider.updateCheckUrl(false),
        provider.documentationHomeUrl(),           provider.supportUrl(),          provider.gettingStartedUrl(true, QString()),
        provider.shareUrl(QStringLiteral("s")),    provider.newsFeedUrl(QString(), 1),
    };
    for (const QUrl& url : urls) {
        SCOPED_TRACE(url.toString().toStdString());
        EXPECT_EQ(QUrlQuery(url).queryItemValue(QStringLiteral("lang")), QStringLiteral("zh_CN"));
    }
}

TEST_F(GUrlProviderTest, BaseOverrideActsOnEveryProviderUntilCleared)
{
    // Constructed after SetUp set the override and under another name, to show that the override
    // belongs to the class while the path follows the name: Other gives /api/other/news.
    const GUrlProvider other(QStringLiteral("Other"));
    EXPECT_EQ(other.webBaseUrl(), kWebBase);
    EXPECT_EQ(other.downloadBaseUrl(), kDownloadBase);
    EXPECT_EQ(address(other.newsFeedUrl(QString(), 1)), kWebBase + QStringLiteral("/api/other/news"));

    // The same object must now return other bases, so a provider may not keep the base it saw at
    // construction.
    GUrlProvider::setBaseUrlOverride(QString(), QString());
    for (const QString& base : {other.webBaseUrl(), other.downloadBaseUrl()}) {
        SCOPED_TRACE(base.toStdString());
        const QUrl url(base);
        EXPECT_TRUE(url.isValid());
        EXPECT_FALSE(url.host().isEmpty());
        // The paths appended to a base begin with a slash, so a slash at its end would be doubled.
        EXPECT_FALSE(base.endsWith(QLatin1Char('/')));
        EXPECT_FALSE(base.startsWith(kWebBase));
    }
}

TEST_F(GUrlProviderTest, DocumentPagesAreLocalFilesInTheResourcesFolder)
{
    const QString folder = resourcesDirectory().absolutePath();
    EXPECT_EQ(provider.acknowledgementsUrl(),
              QUrl::fromLocalFile(folder + QStringLiteral("/documents/Acknowledgements.html")));
    EXPECT_EQ(provider.licenseAgreementsUrl(),
              QUrl::fromLocalFile(folder + QStringLiteral("/documents/LicenseAgreement.html")));
}

TEST(ResourcesDirectory, IsTheResourcesFolderBesideTheProgramFolder)
{
    const QDir folder = resourcesDirectory();
    // The file serves as a marker that this is the real resources folder and not merely a path of
    // the right shape.
    EXPECT_TRUE(folder.exists(QStringLiteral("README.md"))) << folder.absolutePath().toStdString();
    // Resolves symbolic links, so the expectation starts from where the program really lies even
    // if it was started through a link.
    const QString programFolder = QFileInfo(QCoreApplication::applicationFilePath()).canonicalPath();
    // Cleaning removes the step up: /a/bin/../resources becomes /a/resources.
    EXPECT_EQ(folder.absolutePath(), QDir::cleanPath(programFolder + QStringLiteral("/../resources")));
    // Holds only if the folder exists and its path contains no symbolic link, because
    // canonicalPath is empty for a missing folder.
    EXPECT_EQ(folder.absolutePath(), folder.canonicalPath());
}

TEST(GUrlProviderStatistics, EndpointOverrideTakesOnlySafeAddresses)
{
    // The site number becomes part of the host name: 12345678 gives a host starting with
    // "t12345678.".
    const QUrl builtIn = GUrlProvider::statisticsUrl(QStringLiteral("12345678"));
    EXPECT_EQ(builtIn.scheme(), QStringLiteral("https"));
    EXPECT_TRUE(builtIn.host().startsWith(QLatin1String("t12345678.")));
    EXPECT_EQ(builtIn.path(), QStringLiteral("/p"));

    const struct
    {
        const char* url;
        bool taken;
    } cases[] = {
        {"http://127.0.0.1:8080/p", true}, {"https://t1.example.invalid/p", true}, {"http://localhost:8080/p", false},
        {"http://10.0.0.1/p", false},      {"ftp://127.0.0.1/p", false},          {"file:///tmp/p", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        // Sets a known address before each row, so that a refused one can be seen to leave the
        // previous override in place.
        ASSERT_TRUE(GUrlProvider::setStatisticsUrlOverride(QUrl(QStringLiteral("https://kept.invalid/p"))));
        EXPECT_EQ(GUrlProvider::setStatisticsUrlOverride(QUrl(QString::fromLatin1(c.url))), c.taken);
        EXPECT_EQ(GUrlProvider::statisticsUrl(QStringLiteral("1")),
                  QUrl(c.taken ? QString::fromLatin1(c.url) : QStringLiteral("https://kept.invalid/p")));
    }
    // An empty URL clears the override and counts as accepted; the built-in address must then be
    // back for the tests that follow.
    EXPECT_TRUE(GUrlProvider::setStatisticsUrlOverride(QUrl()));
    EXPECT_EQ(GUrlProvider::statisticsUrl(QStringLiteral("12345678")), builtIn);
}
