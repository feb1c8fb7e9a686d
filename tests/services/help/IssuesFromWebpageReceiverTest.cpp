/*
 * Tests the receiver that fetches notices from a web feed and passes them on as help items. Two
 * tests hand JSON straight to parseFeed(); the others run a loopback server, point the
 * process-wide URL provider at it, call requestIssues() and look at the updateHelpItems signal and
 * the log. The server must be created before the request, because its constructor sets the
 * address. Since a failed fetch emits nothing, those tests wait for the network reply rather than
 * for the signal.
 */
#include "core/GSettings.h"
#include "core/GUrlProvider.h"
#include "core/NetworkReplies.h"
#include "services/help/IssuesFromWebpageReceiver.h"

#include "support/LogCapture.h"
#include "support/LoopbackHttpServer.h"
#include "support/QtPrinters.h"
#include "support/SettingsSandbox.h"

#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QUrlQuery>

#include <gtest/gtest.h>

namespace {

// The feed server for the URL provider of the whole process.
class FeedServer : public LoopbackHttpServer
{
public:
    explicit FeedServer(QList<QByteArray> bodies)
        : LoopbackHttpServer(std::move(bodies))
    {
        // The base class is constructed first, so baseUrl() can already be asked here.
        GUrlProvider::setBaseUrlOverride(baseUrl(), QString());
    }
    // The override holds for the whole process and would otherwise keep pointing at a server that
    // is gone.
    ~FeedServer() override { GUrlProvider::setBaseUrlOverride(QString(), QString()); }
};

QStringList ids(const QList<GHelpItem>& items)
{
    QStringList result;
    for (const GHelpItem& item : items)
        result << item.id();
    return result;
}

// Waits until the receiver's manager has finished that many replies, and lets
// the receiver handle them.
bool waitForReplies(IssuesFromWebpageReceiver& receiver, int count)
{
    auto* manager = receiver.findChild<QNetworkAccessManager*>();
    if (!manager)
        return false;
    // Counts only replies that finish from now on, so call this before the event loop has turned
    // after the request. The limit of 10000 ms applies to each wait, not to all of them together.
    QSignalSpy finished(manager, &QNetworkAccessManager::finished);
    while (finished.size() < count) {
        if (!finished.wait(10000))
            return false;
    }
    QCoreApplication::processEvents();
    return true;
}

QList<GHelpItem> itemsOf(const QSignalSpy& spy, int index)
{
    // The second argument of the signal holds the items; the first names their source.
    return spy.at(index).at(1).value<QList<GHelpItem>>();
}

} // namespace

TEST(IssuesFromWebpageReceiver, ParsesNoticesByTheirRules)
{
    SettingsSandbox settings;
    // Three of these seven are dropped: c for a type not in lower case, d for having no message,
    // and g for not being an object. An unknown ignoreAction, as in f, only falls back to the
    // default.
    const QByteArray feed = R"({
        "a-info": {"message": "plain"},
        "b-warning": {"message": "careful", "type": "warning", "ignoreAction": "IgnoreGloballyOrRemindMeLater"},
        "c-capital": {"message": "dropped", "type": "Warning"},
        "d-nomessage": {"type": "info"},
        "e-global": {"message": "m", "ignoreAction": "IgnoreGlobally", "minDaysSinceFirstStart": "3"},
        "f-other": {"message": "m", "ignoreAction": "whatever", "maxDaysSinceFirstStart": 2.5},
        "g-number": 7
    })";
    const QList<WebHelpItem> items = IssuesFromWebpageReceiver::parseFeed(QJsonDocument::fromJson(feed));
    // A JSON object in Qt lists its keys in sorted order, so the keys are named to make the
    // expected order plain.
    ASSERT_EQ(ids({items.begin(), items.end()}),
              (QStringList{QStringLiteral("a-info"), QStringLiteral("b-warning"), QStringLiteral("e-global"),
                           QStringLiteral("f-other")}));
    EXPECT_EQ(items.at(0).type(), GHelpItem::Info);
    EXPECT_EQ(items.at(0).ignoreAction(), GHelpItem::IgnoreGloballyOrInProject);
    EXPECT_TRUE(items.at(0).solutions().isEmpty());
    EXPECT_TRUE(items.at(0).isRemote());
    EXPECT_EQ(items.at(1).type(), GHelpItem::Warning);
    EXPECT_EQ(items.at(1).ignoreAction(), GHelpItem::IgnoreGloballyOrRemindMeLater);
    EXPECT_EQ(items.at(2).ignoreAction(), GHelpItem::IgnoreGlobally);
    // The day count was given as the string "3", not as a number, so the lower bound falls back to
    // 0.
    EXPECT_EQ(items.at(2).minDaysSinceFirstStart(), 0);
    EXPECT_EQ(items.at(3).ignoreAction(), GHelpItem::IgnoreGloballyOrInProject);
    // 2.5 is not a whole number, so the upper bound falls back to the largest int and excludes no
    // day.
    EXPECT_EQ(items.at(3).maxDaysSinceFirstStart(), 2147483647);
}

TEST(IssuesFromWebpageReceiver, SplitTestsKeepTheStoredTreatmentAndDropBrokenOnes)
{
    SettingsSandbox settings;
    // The stored treatment decides, not the order in the feed: "blue" is the second entry and
    // still wins.
    GSettings().setTestValue(QStringLiteral("split-kept"), QStringLiteral("blue"));
    const QByteArray feed = R"({
        "split-kept": [{"treatment": "red", "message": "R"}, {"treatment": "blue", "message": "B"}],
        "split-broken": [{"treatment": "red", "message": "R"}, {"message": "no treatment"}],
        "split-empty": []
    })";
    const QList<WebHelpItem> items = IssuesFromWebpageReceiver::parseFeed(QJsonDocument::fromJson(feed));
    // One entry without a treatment drops the whole split test, even though its other entry is
    // complete. An empty array gives no item either.
    ASSERT_EQ(items.size(), 1);
    EXPECT_EQ(items.first().id(), QStringLiteral("split-kept"));
    EXPECT_EQ(items.first().text(), QStringLiteral("B"));
    EXPECT_TRUE(items.first().isSplitTest());
    EXPECT_TRUE(splitTestTreatment(QStringLiteral("split-broken"), true).isEmpty());
    EXPECT_TRUE(splitTestTreatment(QStringLiteral("split-empty"), true).isEmpty());
}

TEST(IssuesFromWebpageReceiver, FetchesTheFeedOfTheFrameworkAndEmitsRemoteItems)
{
    SettingsSandbox settings;
    // With no first start stored the day counts as 0, so "later", which asks for at least 1, is
    // filtered out before the signal.
    FeedServer server({R"({"news": {"message": "<a href='https://example.org'>read</a>"},
                           "later": {"message": "m", "minDaysSinceFirstStart": 1}})"});
    IssuesFromWebpageReceiver receiver;
    QSignalSpy updates(&receiver, &GHelpItemProvider::updateHelpItems);
    receiver.requestIssues(QStringLiteral("i18next"), 2);
    ASSERT_TRUE(updates.wait(10000));

    ASSERT_EQ(server.requests.size(), 1);
    const QByteArray request = server.requests.first();
    EXPECT_TRUE(request.startsWith("GET /api/verbatrixtests/news?")) << request.constData();
    EXPECT_TRUE(request.contains("User-Agent: lindenwharf\r\n")) << request.constData();
    const QUrlQuery query(receiver.lastRequestUrl());
    EXPECT_EQ(query.queryItemValue(QStringLiteral("exporter")), QStringLiteral("i18next"));
    EXPECT_EQ(query.queryItemValue(QStringLiteral("api")), QStringLiteral("2"));

    EXPECT_EQ(updates.first().first().toString(), QStringLiteral("server feed"));
    const QList<GHelpItem> items = itemsOf(updates, 0);
    ASSERT_EQ(ids(items), QStringList{QStringLiteral("news")}) << "no first start stored: day 0";
    EXPECT_TRUE(items.first().isRemote());
}

TEST(IssuesFromWebpageReceiver, FailuresEmitNothingAndNonObjectsEmitAnEmptyList)
{
    SettingsSandbox settings;
    LogCapture log;
    struct Case
    {
        const char* name;
        QByteArray body;
        int updates;
        // Null means that the case expects no particular log text.
        const char* logged;
    };
    // Zero updates and one empty update are different results. Unreadable or oversized replies
    // emit nothing, while a readable one without notices emits an empty list, which can replace
    // what was shown before.
    const Case cases[] = {
        {"server error", QByteArray(), 0, nullptr},
        {"broken json", "{", 0, "JSON parser error:"},
        {"non-empty array", "[1]", 1, "expected object or empty list"},
        {"empty object", "{}", 1, nullptr},
        {"a feed past 1 MiB", "{\"a\": \"" + QByteArray(2 * 1024 * 1024, 'x') + "\"}", 0, "news feed larger than 1 MiB, dropped"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FeedServer server({c.body});
        IssuesFromWebpageReceiver receiver;
        QSignalSpy updates(&receiver, &GHelpItemProvider::updateHelpItems);
        receiver.requestIssues(QStringLiteral("json"), 2);
        // The reply has been handled once this returns, so a count of 0 afterwards really means
        // that nothing was emitted.
        ASSERT_TRUE(waitForReplies(receiver, 1));
        ASSERT_EQ(updates.size(), c.updates);
        if (c.updates) {
            EXPECT_TRUE(itemsOf(updates, 0).isEmpty());
        }
        if (c.logged) {
            // The log collects over all cases, so each expected phrase has to be one that no
            // earlier case writes.
            EXPECT_TRUE(log.text().contains(QString::fromLatin1(c.logged))) << log.text().toStdString();
        }
    }
    // A bad reply is quoted, not copied whole into the log.
    EXPECT_LT(log.text().size(), 10000);
    // About 100 kB is far below the 1 MiB limit, so this body gets as far as the JSON parser,
    // which rejects it at the leading x. That x also shows below that the excerpt comes from the
    // start of the reply.
    FeedServer server({"x" + QByteArray(100000, 'y')});
    IssuesFromWebpageReceiver receiver;
    receiver.requestIssues(QStringLiteral("json"), 2);
    ASSERT_TRUE(waitForReplies(receiver, 1));
    EXPECT_LT(log.text().size(), 10000) << "the log quotes at most an excerpt";
    EXPECT_TRUE(log.text().contains(QStringLiteral("xyyy")));
}

TEST(IssuesFromWebpageReceiver, OnlyTheLatestRequestCounts)
{
    SettingsSandbox settings;
    FeedServer server({R"({"first": {"message": "1"}})", R"({"second": {"message": "2"}})"});
    IssuesFromWebpageReceiver receiver;
    QSignalSpy updates(&receiver, &GHelpItemProvider::updateHelpItems);
    receiver.requestIssues(QStringLiteral("json"), 2);
    // Sent before the event loop turns, so the first request is still unanswered when the second
    // replaces it.
    receiver.requestIssues(QStringLiteral("json"), 2);
    // Both replies must have finished, or a late signal from the first one could go unnoticed.
    ASSERT_TRUE(waitForReplies(receiver, 2));
    ASSERT_EQ(updates.size(), 1) << "the first reply is dropped unread";
    EXPECT_EQ(itemsOf(updates, 0).size(), 1);
}

// The feed has the bounds of every request of ours: a silent server is given
// up, a trickling one meets the deadline (both shortened here).
TEST(IssuesFromWebpageReceiver, SilentAndTricklingFeedsAreGivenUp)
{
    SettingsSandbox settings;
    LogCapture log;
    // A silent feed runs into the 500 ms limit. A trickling one keeps sending, so the 1500 ms
    // deadline has to end it.
    setTransferTimeoutOverride(500);
    setDeadlineOverride(1500);
    // Both overrides apply beyond this test. The guard also restores them when a failed ASSERT
    // returns early.
    const auto restore = qScopeGuard([] {
        setTransferTimeoutOverride(0);
        setDeadlineOverride(0);
    });
    const struct
    {
        const char* name;
        HttpAnswer answer;
    } cases[] = {
        {"silent", HttpAnswer::hold()},
        {"trickling", HttpAnswer::stream("x", 0, 200)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // No canned bodies, because the answer is routed below, once the request has revealed its
        // path.
        FeedServer server({});
        IssuesFromWebpageReceiver receiver;
        QSignalSpy updates(&receiver, &GHelpItemProvider::updateHelpItems);
        receiver.requestIssues(QStringLiteral("json"), 2);
        // Before the event loop turns, so the server reads the request later.
        server.route("GET", receiver.lastRequestUrl().path().toUtf8(), QList<HttpAnswer>{c.answer});
        // Both limits are far shorter than the 10000 ms wait, so a failure here means that the
        // request was not given up.
        ASSERT_TRUE(waitForReplies(receiver, 1));
        EXPECT_TRUE(updates.isEmpty());
    }
    // One line for each case, as the log is shared by the loop.
    EXPECT_EQ(log.text().count(QStringLiteral("news feed did not arrive in time, dropped")), 2);
}
