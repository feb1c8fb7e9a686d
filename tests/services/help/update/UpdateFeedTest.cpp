/*
 * Checks how an update feed is read, which release it picks and whom it tells. Most tests hand XML
 * straight to parseXML through the parse helper; the later ones send a check to a local HTTP
 * server and follow the reply through UpdateFeed and AutoUpdater to a message box or an
 * UpdaterDialog. The mode decides what is heard: an interactive check reports each outcome, a
 * background check only a release that was not skipped. Note that parseXML takes true for
 * interactive, while check takes true for background. The address override is shared by the
 * process, so tests that set it clear it at their end.
 */
#include "core/GSettings.h"
#include "core/GUrlProvider.h"
#include "core/SystemInquiry.h"
#include "core/UiLanguage.h"
#include "services/help/update/AutoUpdater.h"
#include "services/help/update/UpdateFeed.h"
#include "services/help/update/UpdaterDialog.h"

#include "services/help/HttpStandIn.h"
#include "services/help/MessageBoxRecorder.h"
#include "support/QtPrinters.h"
#include "support/SettingsSandbox.h"

#include <QApplication>
#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <QUrlQuery>

#include <gtest/gtest.h>

namespace {

// A feed of items, each "version|notes|url|signature"; a "<!-- -->" entry
// is written as a comment.
QByteArray appCast(const QStringList& items)
{
    // Fields go into the XML unescaped, so they must not contain markup characters such as an
    // ampersand. Items keep the order given, which decides between equal versions. A field left
    // out at the end becomes empty.
    QByteArray xml = "<?xml version=\"1.0\"?>\n<rss xmlns:sparkle=\"http://www.andymatuschak.org/xml-namespaces/sparkle\">"
                     "<channel><title>Releases</title>";
    for (const QString& item : items) {
        if (item == QLatin1String("<!-- -->")) {
            xml += "<!-- older releases -->";
            continue;
        }
        const QStringList f = item.split(QLatin1Char('|'));
        xml += "<item><title>r</title><sparkle:releaseNotesLink>" + f.value(1).toUtf8()
               + "</sparkle:releaseNotesLink><enclosure url=\"" + f.value(2).toUtf8() + "\" sparkle:version=\""
               + f.value(0).toUtf8() + "\" sparkle:edSignature=\"" + f.value(3).toUtf8() + "\"/></item>";
    }
    return xml + "</channel></rss>";
}

class UpdateFeedTest : public ::testing::Test
{
protected:
    // The version that feed items are compared with; an item has to be above 5.7.0 to count as an
    // update.
    void SetUp() override { QCoreApplication::setApplicationVersion(QStringLiteral("5.7.0")); }

    SettingsSandbox settings;
};

// What one parse told its listeners.
struct Outcome
{
    // The argument of each updateAvailable signal, which is true for an interactive check.
    QList<bool> available;
    QStringList failures;
    int none = 0;
};

// parseXML sends its signals before it returns, so the spies can be read at once. They are made
// anew for each call, so a feed that is used again does not bring along the signals of an earlier
// parse.
Outcome parse(UpdateFeed& feed, const QByteArray& body, bool interactive)
{
    QSignalSpy available(&feed, &UpdateFeed::updateAvailable);
    QSignalSpy failed(&feed, &UpdateFeed::checkFailed);
    QSignalSpy none(&feed, &UpdateFeed::noUpdateAvailable);
    feed.parseXML(body, interactive);
    Outcome outcome;
    for (const QList<QVariant>& signal : available)
        outcome.available << signal.at(0).toBool();
    for (const QList<QVariant>& signal : failed)
        outcome.failures << signal.at(0).toString();
    outcome.none = int(none.size());
    return outcome;
}

} // namespace

TEST(CompareVersions, OrdersByNumericPieces)
{
    const struct
    {
        const char* a;
        const char* b;
        int expected;
    } cases[] = {
        {"5.7", "5.7.0", -1},       {"", "1", -1},           {"r2", "2", 0},           {"5.7.0.0", "5.7.0", 1},
        {"5.10.0", "5.9.1", 1},     {"5.9.1", "5.10.0", -1}, {"5.7.0", "5.7.0", 0},    {"5.7.0-beta2", "5.7.0.2", 0},
        {"5.7.0-beta2", "5.7.0", 1}, {"", "", 0},            {"x.y", "", 0},
        // A piece past 2147483647 reads as 0.
        {"2147483648.0", "0.0", 0}, {"2147483647", "2147483646", 1}, {"99999999999999999999", "1", -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " vs " + c.b);
        EXPECT_EQ(compareVersions(QString::fromLatin1(c.a), QString::fromLatin1(c.b)), c.expected);
    }
}

TEST_F(UpdateFeedTest, ChoosesTheNewestItemAndReportsByMode)
{
    // The newest item stands in the middle, so neither the first nor the last can be taken by
    // position. "5.10" loses to "5.10.0" because it has one piece fewer.
    const QByteArray newest = appCast({QStringLiteral("5.9.1|n591|u591|s591"), QStringLiteral("5.10.0|n5100|u5100|s5100"),
                                       QStringLiteral("5.10|n510|u510|s510")});
    for (bool interactive : {true, false}) {
        SCOPED_TRACE(interactive ? "interactive" : "background");
        UpdateFeed feed;
        const Outcome outcome = parse(feed, newest, interactive);
        // One signal in either mode, with the mode as its argument.
        EXPECT_EQ(outcome.available, QList<bool>{interactive});
        EXPECT_EQ(feed.latestVersion(), QStringLiteral("5.10.0"));
        EXPECT_EQ(feed.releaseNotesLink(), QStringLiteral("n5100"));
        EXPECT_EQ(feed.downloadUrl(), QStringLiteral("u5100"));
        EXPECT_EQ(feed.edSignature(), QStringLiteral("s5100"));
    }

    // One feed for the three parses that follow, so each also shows that nothing remains from the
    // one before.
    UpdateFeed feed;
    parse(feed, appCast({QStringLiteral("6.0|first|u1|s1"), QStringLiteral("6.0|second|u2|s2")}), true);
    // Among equal versions the first item wins; the second has to be strictly higher to replace
    // it.
    EXPECT_EQ(feed.releaseNotesLink(), QStringLiteral("first"));
    EXPECT_EQ(feed.downloadUrl(), QStringLiteral("u1"));

    // A comment after the first item ends the scan.
    parse(feed, appCast({QStringLiteral("5.8|a|ua|sa"), QStringLiteral("<!-- -->"), QStringLiteral("6.0|b|ub|sb")}), true);
    EXPECT_EQ(feed.latestVersion(), QStringLiteral("5.8"));

    // A later parse without a newer item forgets the earlier release.
    parse(feed, appCast({QStringLiteral("5.7.0|x|y|z")}), false);
    // Without a newer item the latest version is the running one, and address and signature are
    // empty.
    EXPECT_EQ(feed.latestVersion(), QStringLiteral("5.7.0"));
    EXPECT_EQ(feed.downloadUrl(), QString());
    EXPECT_EQ(feed.edSignature(), QString());
}

TEST_F(UpdateFeedTest, BadFeedsFailOnlyInteractiveChecks)
{
    const QString noXml = QStringLiteral("Can't read app cast feed. (No XML)");
    // An item is simply not newer when its version has no digits or when its pieces are too large:
    // 99999999999.1 reads as 0.1, which is below 5.7.0. A feed of such items is readable, so it
    // counts as "no update" and not as a failure. A body that breaks off, like the unclosed html,
    // gives the same message as an empty one.
    const struct
    {
        const char* name;
        QByteArray body;
        QString failure;
        int none;
    } cases[] = {
        {"empty body", QByteArray(), noXml, 0},
        {"not xml", "<html><body>502", noXml, 0},
        {"not rss", "<feed><channel/></feed>", QStringLiteral("Can't read app cast feed. (Not RSS)"), 0},
        {"no channel", "<rss><item/></rss>", QStringLiteral("Can't read app cast feed. (No channel found)"), 0},
        // Not a failure: nothing newer than the running version.
        {"only the running version", appCast({QStringLiteral("5.7.0|n|u|s")}), QString(), 1},
        {"no items", "<rss><channel/></rss>", QString(), 1},
        {"item without enclosure", "<rss><channel><item><title>x</title></item></channel></rss>", QString(), 1},
        {"broken versions", appCast({QStringLiteral("beta|n|u|s"), QStringLiteral("..|n|u|s")}), QString(), 1},
        {"huge pieces", appCast({QStringLiteral("99999999999.1|n|u|s")}), QString(), 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        UpdateFeed feed;
        const Outcome interactive = parse(feed, c.body, true);
        EXPECT_TRUE(interactive.available.isEmpty());
        // An empty failure text in the table means that no failure signal is expected.
        EXPECT_EQ(interactive.failures, c.failure.isEmpty() ? QStringList() : QStringList{c.failure});
        EXPECT_EQ(interactive.none, c.none);
        // The same body in the background must send no signal at all, not even that there is no
        // update.
        const Outcome background = parse(feed, c.body, false);
        EXPECT_TRUE(background.available.isEmpty());
        EXPECT_TRUE(background.failures.isEmpty());
        EXPECT_EQ(background.none, 0);
    }
}

TEST_F(UpdateFeedTest, SkippedVersionIsOfferedOnlyWhenAskedFor)
{
    // The skipped version is stored in the settings, which the sandbox keeps apart for the test.
    GSettings().addSkippedVersion(QStringLiteral("5.10.0"));
    UpdateFeed feed;
    const QByteArray body = appCast({QStringLiteral("5.10.0|n|u|s")});
    EXPECT_TRUE(parse(feed, body, false).available.isEmpty());
    // A user who asks is offered the release even though it was skipped before.
    EXPECT_EQ(parse(feed, body, true).available, QList<bool>{true});
    // Only the exact text is skipped.
    EXPECT_EQ(parse(feed, appCast({QStringLiteral("5.10.1|n|u|s")}), false).available, QList<bool>{false});
}

TEST_F(UpdateFeedTest, PostsTheCheckAndReportsEachReplyInItsOwnMode)
{
    HttpStandIn server;
    // Only the second address is replaced; it is the one the update check is built on.
    GUrlProvider::setBaseUrlOverride(QString(), server.baseUrl());
    const QByteArray path = "/releases/" + QCoreApplication::applicationName().toLower().toUtf8() + "/updatecheck.php";
    // The stand-in answers an unknown path with an empty 404: an unreadable feed.
    UpdateFeed feed;
    QSignalSpy failed(&feed, &UpdateFeed::checkFailed);
    QSignalSpy available(&feed, &UpdateFeed::updateAvailable);
    // All three checks start before a reply can be handled, so the mode must be kept for each
    // request and not once for the feed. The argument true means background, so only the middle
    // check is interactive.
    feed.check(true);
    feed.check(false);
    // The setting is read when a check starts: the first two requests carry "no" and only the
    // third "yes".
    GSettings().setEnableBetaUpdates(true);
    feed.check(true);
    auto* manager = feed.findChild<QNetworkAccessManager*>();
    ASSERT_TRUE(manager);
    // The spy can be attached after the checks were started, since replies are handled only once
    // the event loop runs.
    QSignalSpy finished(manager, &QNetworkAccessManager::finished);
    ASSERT_TRUE(QTest::qWaitFor([&] { return finished.size() == 3; }, 10000));
    // Three replies, one interactive: one failure.
    EXPECT_EQ(failed.size(), 1);
    EXPECT_EQ(failed.at(0).at(0).toString(), QStringLiteral("Can't read app cast feed. (No XML)"));

    const QStringList expected[] = {{QStringLiteral("no")}, {QStringLiteral("no")}, {QStringLiteral("yes")}};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const HttpStandIn::Request& request = server.requests.at(i);
        EXPECT_EQ(request.method, "POST");
        EXPECT_EQ(request.path(), path);
        EXPECT_EQ(request.body, QByteArray());
        EXPECT_EQ(request.headers.value("content-type"), "text/xml");
        const QUrlQuery query(QString::fromUtf8(request.target.mid(request.target.indexOf('?') + 1)));
        QStringList keys;
        for (const auto& item : query.queryItems())
            keys << item.first;
        // Compared as a list, so the order of the parameters counts as well as their names.
        EXPECT_EQ(keys, (QStringList{QStringLiteral("v"), QStringLiteral("b"), QStringLiteral("o"), QStringLiteral("ov"),
                                     QStringLiteral("lang")}));
        EXPECT_EQ(query.queryItemValue(QStringLiteral("v")), QStringLiteral("5.7.0"));
        EXPECT_EQ(query.queryItemValue(QStringLiteral("b")), expected[i].first());
        EXPECT_EQ(query.queryItemValue(QStringLiteral("o")), QStringLiteral("linux"));
        EXPECT_EQ(query.queryItemValue(QStringLiteral("ov")), SystemInquiry::instance()->osVersion());
        EXPECT_EQ(query.queryItemValue(QStringLiteral("lang")), UiLanguage::instance()->language());
    }

    // A found release reaches its listeners through the network as well.
    server.serve(path, appCast({QStringLiteral("5.8.0|n|u|s")}));
    feed.check(false);
    // The earlier replies were unreadable, so the first signal this spy hears belongs to the new
    // check.
    ASSERT_TRUE(available.wait(10000));
    // The release was found by check(false), which is the interactive mode, hence true here.
    EXPECT_EQ(available.at(0).at(0).toBool(), true);
    EXPECT_EQ(feed.latestVersion(), QStringLiteral("5.8.0"));
    GUrlProvider::setBaseUrlOverride(QString(), QString());
}

TEST_F(UpdateFeedTest, DroppedReplyReadsAsAnUnreadableFeed)
{
    HttpStandIn server;
    GUrlProvider::setBaseUrlOverride(QString(), server.baseUrl());
    HttpStandIn::Response dropped;
    dropped.drop = true;
    server.serve("/releases/" + QCoreApplication::applicationName().toLower().toUtf8() + "/updatecheck.php", dropped);
    UpdateFeed feed;
    QSignalSpy failed(&feed, &UpdateFeed::checkFailed);
    // An interactive check, as a background one would report no failure.
    feed.check(false);
    ASSERT_TRUE(failed.wait(10000));
    // The lost connection leaves no body to read, so the message is the one for an empty feed and
    // not a network error.
    EXPECT_EQ(failed.at(0).at(0).toString(), QStringLiteral("Can't read app cast feed. (No XML)"));
    GUrlProvider::setBaseUrlOverride(QString(), QString());
}

// A build without the service sends nothing and tells a user who asked so,
// not that a feed could not be read.
TEST_F(UpdateFeedTest, APlaceholderAddressSendsNothingAndSaysTheServiceIsMissing)
{
    GUrlProvider::setBaseUrlOverride(QString(), QStringLiteral("https://download.verbatrix.invalid"));
    for (const bool background : {false, true}) {
        SCOPED_TRACE(background ? "background" : "asked for");
        MessageBoxRecorder boxes;
        AutoUpdater updater;
        auto* manager = updater.feed().findChild<QNetworkAccessManager*>();
        ASSERT_TRUE(manager);
        // Finished requests are counted at the updater's own network manager, as there is no
        // server here that could record them.
        QSignalSpy finished(manager, &QNetworkAccessManager::finished);
        background ? updater.checkForUpdatesInBackground() : updater.checkForUpdates();
        // An absent request cannot be waited for, so the event loop runs for a fixed time in which
        // one would show.
        QTest::qWait(100);
        EXPECT_EQ(finished.size(), 0) << "no request";
        // The box comes only when the user asked; in the background the check ends without a word.
        EXPECT_EQ(boxes.seen,
                  background ? QStringList()
                             : QStringList{QStringLiteral(
                                   "Update check failed|The online service is not available in this build.")});
    }
    GUrlProvider::setBaseUrlOverride(QString(), QString());
}

TEST_F(UpdateFeedTest, UpdaterShowsInteractiveOutcomesAndOffersAFoundRelease)
{
    HttpStandIn server;
    GUrlProvider::setBaseUrlOverride(QString(), server.baseUrl());
    const QByteArray path = "/releases/" + QCoreApplication::applicationName().toLower().toUtf8() + "/updatecheck.php";
    const QString name = QGuiApplication::applicationDisplayName();
    // Two replies, an unreadable feed and one without a newer release, each in both modes. A box
    // is expected only for the check the user asked for.
    const struct
    {
        const char* name;
        QByteArray feed;
        bool background;
        QStringList boxes;
    } cases[] = {
        {"failed check", "garbage", false,
         {QStringLiteral("Update check failed|Can't read app cast feed. (No XML)")}},
        {"failed background check", "garbage", true, {}},
        {"nothing new", appCast({QStringLiteral("5.7.0|n|u|s")}), false,
         {QStringLiteral("No new updates available|There are no new updates available for ") + name}},
        {"nothing new in the background", appCast({QStringLiteral("5.7.0|n|u|s")}), true, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Replaces the reply of the previous case on the same path.
        server.serve(path, c.feed);
        MessageBoxRecorder boxes;
        AutoUpdater updater;
        auto* manager = updater.feed().findChild<QNetworkAccessManager*>();
        ASSERT_TRUE(manager);
        QSignalSpy finished(manager, &QNetworkAccessManager::finished);
        c.background ? updater.checkForUpdatesInBackground() : updater.checkForUpdates();
        ASSERT_TRUE(finished.wait(10000));
        // The reply is finished before its result has been shown, so the box gets a moment to
        // appear. In the background cases this is the time in which a wrong one would show.
        QTest::qWait(50);
        EXPECT_EQ(boxes.seen, c.boxes);
    }

    server.serve(path, appCast({QStringLiteral("5.10.0|n|u|s")}));
    AutoUpdater updater;
    // A background check is enough to bring up the dialog, since 5.10.0 is newer and was not
    // skipped.
    updater.checkForUpdatesInBackground();
    UpdaterDialog* dialog = nullptr;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            // The updater opens the dialog by itself, so the test has to look for it among the
            // windows of the application.
            for (QWidget* widget : QApplication::topLevelWidgets()) {
                if (auto* found = qobject_cast<UpdaterDialog*>(widget); found && found->isVisible())
                    dialog = found;
            }
            return dialog != nullptr;
        },
        10000));
    // The offer must not block the other windows, as it can appear while the user is working.
    EXPECT_FALSE(dialog->isModal());
    // A QPointer turns null when its object is deleted, so it can be asked after the dialog is
    // gone, unlike the plain pointer.
    QPointer<UpdaterDialog> guard(dialog);
    dialog->reject();
    // The dialog owns itself and goes when closed.
    EXPECT_TRUE(QTest::qWaitFor([&] { return guard.isNull(); }, 5000));
    GUrlProvider::setBaseUrlOverride(QString(), QString());
}
