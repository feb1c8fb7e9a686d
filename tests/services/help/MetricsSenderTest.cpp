#include "core/GSettings.h"
#include "core/GUrlProvider.h"
#include "core/Metrics.h"
#include "services/help/MetricsSender.h"

#include "services/help/HttpStandIn.h"
#include "support/QtPrinters.h"
#include "support/SettingsSandbox.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QRegularExpression>
#include <QTest>
#include <QThread>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Statistics pointed at the stand-in, with the program's network side and a
// clock the test sets.
class MetricsSenderTest : public ::testing::Test
{
protected:
    // These overrides are static and would leak into the next test if TearDown did not undo each
    // of them.
    void SetUp() override
    {
        QCoreApplication::setApplicationVersion(QStringLiteral("5.7.0"));
        server.serve("/p", "ok");
        GUrlProvider::setStatisticsUrlOverride(QUrl(server.url(QStringLiteral("/p"))));
        Metrics::setTransportFactory([] { return std::make_unique<MetricsSender>(); });
        // The clock reads the member at each call, so a test moves time just by changing now. The
        // lambda holds this, so it must not outlive the fixture.
        Metrics::setClockOverride([this] { return now; });
    }
    void TearDown() override
    {
        // Shutdown comes first, while the factory and the clock that the instance worked with are
        // still in place.
        Metrics::shutdown();
        Metrics::setTransportFactory({});
        Metrics::setClockOverride({});
        GUrlProvider::setStatisticsUrlOverride(QUrl());
    }

    // The bodies the stand-in received, once it has that many.
    QList<QJsonObject> received(qsizetype count)
    {
        // Waits up to 10 seconds for at least count requests. A timeout is a non-fatal failure and
        // the function goes on with what there is, so callers assert the size before they index.
        EXPECT_TRUE(QTest::qWaitFor([&] { return server.requests.size() >= count; }, 10000));
        // Nothing more arrives a moment later.
        QTest::qWait(50);
        QList<QJsonObject> messages;
        // A body that is not a JSON object becomes an empty one. Its missing timestamp reads as 0,
        // which sorts it to the front.
        for (const HttpStandIn::Request& request : std::as_const(server.requests))
            messages << QJsonDocument::fromJson(request.body).object();
        // The manager may use several connections: arrival is not build order.
        std::sort(messages.begin(), messages.end(), [](const QJsonObject& a, const QJsonObject& b) {
            return a.value(QStringLiteral("ts")).toDouble() < b.value(QStringLiteral("ts")).toDouble();
        });
        return messages;
    }

    SettingsSandbox settings;
    HttpStandIn server;
    // Whole seconds. Messages built while this stands still are told apart by added thousandths,
    // which the sort in received() relies on.
    qint64 now = 1700000000;
};

QStringList keysOf(const QJsonObject& message)
{
    // QJsonObject hands out its keys sorted, so the expected lists are alphabetical and say
    // nothing about insertion order.
    return message.keys();
}

} // namespace

TEST_F(MetricsSenderTest, NothingLeavesWithoutConsentAndOnlyAChangeIsAnnounced)
{
    Metrics::init(QStringLiteral("12345678"));
    Metrics* metrics = Metrics::instance();
    // The setting is already off on a first run, so this is no change and must not be announced as
    // an opt-out.
    metrics->setEnabled(false);
    Metrics::trackStart();
    Metrics::trackEvent(QStringLiteral("vx save project"), {{QStringLiteral("x"), 1}});
    Metrics::trackProperty(QStringLiteral("vx framework"), QStringLiteral("gettext"));
    Metrics::startNetwork();
    metrics->waitForPendingReplies();
    // There is no condition to wait for when nothing should come, so a fixed pause gives a stray
    // request time to arrive.
    QTest::qWait(100);
    EXPECT_TRUE(server.requests.isEmpty());
    EXPECT_TRUE(metrics->queuedEvents().isEmpty());

    metrics->setEnabled(true);
    // The repeated call changes nothing. A second "in" message would raise the total to four and
    // fail the size check.
    metrics->setEnabled(true);
    Metrics::trackEvent(QStringLiteral("vx export"));
    metrics->setEnabled(false);
    // Tracked after the switch went off, so it must be missing: the three messages are opt in,
    // export and opt out.
    Metrics::trackEvent(QStringLiteral("vx import"));
    const QList<QJsonObject> messages = received(3);
    ASSERT_EQ(messages.size(), 3);
    EXPECT_EQ(messages.at(0).value(QStringLiteral("opt")).toString(), QStringLiteral("in"));
    EXPECT_EQ(keysOf(messages.at(0)),
              (QStringList{QStringLiteral("c"), QStringLiteral("opt"), QStringLiteral("ts"), QStringLiteral("u")}));
    EXPECT_EQ(messages.at(1).value(QStringLiteral("e")).toString(), QStringLiteral("vx export"));
    EXPECT_EQ(messages.at(2).value(QStringLiteral("opt")).toString(), QStringLiteral("out"));
    // A fresh settings object reads false, so the switch was written through to the settings and
    // not just kept in the instance.
    EXPECT_TRUE(GSettings().sendStatisticsEnabled() == false);
}

TEST_F(MetricsSenderTest, MessagesAreCompactJsonWithOrderedTimestamps)
{
    // Consent and id are stored before init. That way no opt message joins the count, and the
    // fixed id allows the byte-for-byte comparison below.
    GSettings().setSendStatisticsEnabled(true);
    GSettings().setStatisticsUUID(QStringLiteral("0123456789abcdef0123456789abcdef"));
    Metrics::init(QStringLiteral("12345678"));
    // Built before the network side: queued, then sent in order.
    Metrics::trackEvent(QStringLiteral("vx one"), {{QStringLiteral("n"), 3}, {QStringLiteral("b"), true}});
    Metrics::trackProperty(QStringLiteral("vx framework"), QStringLiteral("gettext"));
    // An empty name still makes a message, one with neither "e" nor "p", as the third key list
    // below shows.
    Metrics::trackEvent(QString());
    EXPECT_EQ(Metrics::instance()->unsentCount(), 3);
    Metrics::startNetwork();
    // The second call must not send the queue again: three queued messages and two later ones make
    // the five expected below.
    Metrics::startNetwork();
    EXPECT_EQ(Metrics::instance()->unsentCount(), 0);
    // A new second starts again without thousandths, so the next event is expected at exactly s +
    // 1, and the worker's event must sort after it.
    now += 1;
    Metrics::trackEvent(QStringLiteral("vx next second"));
    QThread* worker = QThread::create([] { Metrics::trackEvent(QStringLiteral("vx from a worker")); });
    worker->start();
    // The thread has ended before it is deleted. received() runs the event loop afterwards, which
    // any work queued to this thread needs.
    worker->wait();
    delete worker;

    const QList<QJsonObject> messages = received(5);
    ASSERT_EQ(messages.size(), 5);
    // Doubles near 1.7e9 are about 2.4e-7 apart, so the thousandths survive the trip through JSON
    // text and can be compared exactly.
    const double s = 1700000000;
    EXPECT_EQ(messages.at(0).value(QStringLiteral("ts")).toDouble(), s);
    EXPECT_EQ(messages.at(1).value(QStringLiteral("ts")).toDouble(), s + 0.001);
    EXPECT_EQ(messages.at(2).value(QStringLiteral("ts")).toDouble(), s + 0.002);
    EXPECT_EQ(messages.at(3).value(QStringLiteral("ts")).toDouble(), s + 1);
    EXPECT_EQ(messages.at(4).value(QStringLiteral("e")).toString(), QStringLiteral("vx from a worker"));

    EXPECT_EQ(keysOf(messages.at(1)),
              (QStringList{QStringLiteral("c"), QStringLiteral("p"), QStringLiteral("ts"), QStringLiteral("u")}));
    EXPECT_EQ(messages.at(1).value(QStringLiteral("p")).toObject(),
              (QJsonObject{{QStringLiteral("vx framework"), QStringLiteral("gettext")}}));
    EXPECT_EQ(keysOf(messages.at(2)), (QStringList{QStringLiteral("c"), QStringLiteral("ts"), QStringLiteral("u")}));

    // The wire form of the first message, and its headers.
    const auto first = std::find_if(server.requests.cbegin(), server.requests.cend(), [](const auto& request) {
        // Looked up by content, since the first request to arrive need not be the first message
        // built.
        return request.body.contains("vx one");
    });
    // Must be fatal, as the lines below dereference the iterator.
    ASSERT_NE(first, server.requests.cend());
    // Pins the exact bytes: sorted keys, no blanks, and a whole-second timestamp written without a
    // decimal point.
    EXPECT_EQ(first->body, "{\"c\":\"12345678\",\"e\":\"vx one\",\"p\":{\"b\":true,\"n\":3},\"ts\":1700000000,"
                           "\"u\":\"0123456789abcdef0123456789abcdef\"}");
    EXPECT_EQ(first->method, "POST");
    EXPECT_EQ(first->target, "/p");
    EXPECT_EQ(first->headers.value("user-agent"), "tk-qt");
    EXPECT_EQ(first->headers.value("content-type"), "application/x-www-form-urlencoded");
}

TEST_F(MetricsSenderTest, StartMessagesCarryVersionSystemAndUserId)
{
    GSettings().setSendStatisticsEnabled(true);
    Metrics::init(QStringLiteral("12345678"));
    Metrics::startNetwork();
    Metrics::trackStart();
    Metrics::trackFirstStart();
    // Two calls make four messages: each start event is followed by a property message that
    // carries the user id.
    const QList<QJsonObject> messages = received(4);
    ASSERT_EQ(messages.size(), 4);
    const QString user = Metrics::instance()->userId();

    const QJsonObject start = messages.at(0).value(QStringLiteral("p")).toObject();
    EXPECT_EQ(messages.at(0).value(QStringLiteral("e")).toString(), QStringLiteral("vx start"));
    EXPECT_EQ(start.value(QStringLiteral("version")).toString(), QStringLiteral("5.7.0"));
    // The number gives two decimal digits to each of the lower parts: 5 * 10000 + 7 * 100 + 0 =
    // 50700.
    EXPECT_EQ(start.value(QStringLiteral("version number")).toInt(), 50700);
    EXPECT_EQ(start.value(QStringLiteral("country=")).toString(), QStringLiteral("country_iso"));
    // The values depend on the machine running the test, so only the presence of the keys is
    // checked.
    for (const char* key : {"os", "os version", "os main version", "os language", "dark mode",
                            "days since first start", "os type", "cpu", "cpu name", "cpu cores", "system memory",
                            "form factor", "screen width", "screen height"}) {
        SCOPED_TRACE(key);
        EXPECT_TRUE(start.contains(QString::fromLatin1(key)));
    }
    EXPECT_FALSE(start.contains(QStringLiteral("tk user id")));

    // The second message has no event name. It repeats the properties of the start event and adds
    // the id, which the event itself must not carry.
    EXPECT_FALSE(messages.at(1).contains(QStringLiteral("e")));
    QJsonObject withUser = start;
    withUser.insert(QStringLiteral("tk user id"), user);
    EXPECT_EQ(messages.at(1).value(QStringLiteral("p")).toObject(), withUser);

    EXPECT_EQ(messages.at(2).value(QStringLiteral("e")).toString(), QStringLiteral("first start"));
    EXPECT_EQ(messages.at(2).value(QStringLiteral("p")).toObject(),
              (QJsonObject{{QStringLiteral("version"), QStringLiteral("5.7.0")}, {QStringLiteral("version number"), 50700}}));
    EXPECT_EQ(messages.at(3).value(QStringLiteral("p")).toObject(),
              (QJsonObject{{QStringLiteral("tracking session"), QStringLiteral("new-user")},
                           {QStringLiteral("tk user id"), user}}));

    // The in-process record keeps events and single properties only.
    QStringList names;
    for (const Metrics::Event& event : Metrics::instance()->queuedEvents())
        names << event.name;
    // Four messages were sent, but the record holds the two events, and it still holds them after
    // they went to the network.
    EXPECT_EQ(names, (QStringList{QStringLiteral("vx start"), QStringLiteral("first start")}));
}

TEST_F(MetricsSenderTest, EmptySiteIdSendsNothing)
{
    // Off at first, so that switching on is a real change. With a site id that would send an
    // opt-in message; without one, neither it nor the event may leave.
    GSettings().setSendStatisticsEnabled(false);
    Metrics::init(QString());
    Metrics::startNetwork();
    Metrics::instance()->setEnabled(true);
    Metrics::trackEvent(QStringLiteral("vx export"));
    Metrics::instance()->waitForPendingReplies();
    QTest::qWait(100);
    EXPECT_TRUE(server.requests.isEmpty());
}

TEST(Metrics, FirstRunMakesAnIdThatLaterRunsKeep)
{
    SettingsSandbox settings;
    Metrics::init(QStringLiteral("1"));
    const QString id = Metrics::instance()->userId();
    // 32 lower-case hex digits, without the dashes or braces of the usual UUID notation.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9a-f]{32}$")).match(id).hasMatch()) << id.toStdString();
    EXPECT_EQ(GSettings().statisticsUUID(), id);
    // contains() tells a stored "off" from a mere default, so init has to write the setting on the
    // first run.
    EXPECT_TRUE(GSettings().contains(QStringLiteral("sendStatisticsEnabled")));
    EXPECT_FALSE(GSettings().sendStatisticsEnabled());
    Metrics::instance()->setEnabled(true);
    // A second init on the same settings plays the later run: both the id and the consent have to
    // come back from there.
    Metrics::init(QStringLiteral("1"));
    EXPECT_EQ(Metrics::instance()->userId(), id);
    EXPECT_TRUE(Metrics::instance()->isEnabled());
    Metrics::shutdown();
}

TEST(Metrics, DecoratesLinksOnlyWhileOnAndNamesTheSystemLanguage)
{
    SettingsSandbox settings;
    Metrics::init(QStringLiteral("1"));
    Metrics* metrics = Metrics::instance();
    const QString id = metrics->userId();
    EXPECT_EQ(metrics->decorateLink(QStringLiteral("https://x/a")), QStringLiteral("https://x/a"));
    metrics->setEnabled(true);
    EXPECT_EQ(metrics->decorateLink(QStringLiteral("https://x/a")), QStringLiteral("https://x/a?_tk=") + id);
    // The parameter is joined with "?" on a bare link and with "&" when the link already has a
    // query.
    EXPECT_EQ(metrics->decorateLink(QStringLiteral("https://x/a?b=1")), QStringLiteral("https://x/a?b=1&_tk=") + id);
    Metrics::shutdown();

    // Holds the default locale of this moment. The default is process-wide, so it is put back
    // after the loop for the tests that follow.
    const QLocale before;
    const struct
    {
        const char* locale;
        // For Chinese the territory picks the script, so zh_TW gives zh-Hant. Other languages drop
        // the territory: pt_BR gives pt.
        const char* language;
    } cases[] = {{"zh_TW", "zh-Hant"}, {"zh_CN", "zh-Hans"}, {"de_DE", "de"}, {"pt_BR", "pt"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.locale);
        QLocale::setDefault(QLocale(QString::fromLatin1(c.locale)));
        EXPECT_EQ(Metrics::osLanguage(), QString::fromLatin1(c.language));
    }
    QLocale::setDefault(before);
}
