/*
 * Drives the process-wide Metrics instance and reads the outcome from its queue of events. Tests
 * that record events call init inside a settings sandbox, switch tracking on or off, and finish
 * with shutdown so the next test starts anew. Two helpers support them: one counts queued events
 * by name, the other takes over the desktop's URL handlers so that opened links are recorded. The
 * bucket test needs none of this, as it calls a pure static function.
 */
#include "core/GSettings.h"
#include "core/Metrics.h"

#include "support/LogCapture.h"
#include "support/SettingsSandbox.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QThread>
#include <QUrl>

#include <atomic>

#include <gtest/gtest.h>

TEST(Metrics, TheStartEventIsNamedAfterTheProductAndStaysQueued)
{
    SettingsSandbox settings;
    Metrics::init(QStringLiteral("site"));
    Metrics::instance()->setEnabled(true);
    Metrics::trackStart();
    Metrics::startNetwork();
    EXPECT_TRUE(Metrics::instance()->isNetworkStarted());
    // Tracked after the network start, so the size of 2 shows that events recorded before and
    // after it both remain in the queue.
    Metrics::trackEvent(QStringLiteral("vx later"));
    const QList<Metrics::Event>& queue = Metrics::instance()->queuedEvents();
    ASSERT_EQ(queue.size(), 2);
    EXPECT_EQ(queue.first().name, QStringLiteral("vx start"));
    EXPECT_EQ(queue.first().properties.value(QStringLiteral("version")).toString(),
              QCoreApplication::applicationVersion());
    EXPECT_FALSE(queue.first().properties.value(QStringLiteral("os")).toString().isEmpty());
    Metrics::shutdown();
}

TEST(Metrics, NothingIsTrackedWhileSwitchedOff)
{
    SettingsSandbox settings;
    Metrics::init(QStringLiteral("site"));
    Metrics::instance()->setEnabled(false);
    Metrics::trackStart();
    EXPECT_TRUE(Metrics::instance()->queuedEvents().isEmpty());
    Metrics::shutdown();
    // After shutdown the static calls must still return quietly; getting to the end of the test is
    // the check.
    Metrics::trackStart();
    Metrics::startNetwork();
}

TEST(Metrics, CostlyFiguresAreWorkedOutOnlyWhileStatisticsAreOn)
{
    SettingsSandbox settings;
    int built = 0;
    // Counts its own calls, which tells whether the figures were worked out at all, something the
    // queue alone could not show.
    const auto figures = [&built] {
        ++built;
        return QVariantHash{{QStringLiteral("num icu concepts"), 3}};
    };
    // Called before init on purpose: the count of 0 below covers both the missing set-up and the
    // switched-off state.
    Metrics::trackEvent(QStringLiteral("vx save project"), figures);
    Metrics::init(QStringLiteral("site"));
    Metrics::instance()->setEnabled(false);
    EXPECT_FALSE(Metrics::isTracking());
    Metrics::trackEvent(QStringLiteral("vx save project"), figures);
    EXPECT_EQ(built, 0) << "figures built with statistics off";

    Metrics::instance()->setEnabled(true);
    EXPECT_TRUE(Metrics::isTracking());
    Metrics::trackEvent(QStringLiteral("vx save project"), figures);
    EXPECT_EQ(built, 1);
    const QList<Metrics::Event>& queue = Metrics::instance()->queuedEvents();
    ASSERT_EQ(queue.size(), 1);
    EXPECT_EQ(queue.first().properties.value(QStringLiteral("num icu concepts")).toInt(), 3);
    Metrics::shutdown();
    EXPECT_FALSE(Metrics::isTracking());
}

namespace {

// Goes through the live queue, so it may be called only between init and shutdown.
int countOf(const QString& name)
{
    int count = 0;
    for (const Metrics::Event& event : Metrics::instance()->queuedEvents())
        count += event.name == name ? 1 : 0;
    return count;
}

// Catches what reaches the desktop.
class UrlCatcher : public QObject
{
    Q_OBJECT

public:
    UrlCatcher()
    {
        // The handler is found by the name of the slot, so renaming open or dropping Q_OBJECT
        // would leave the links uncaught.
        for (const char* scheme : s_schemes)
            QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), this, "open");
    }
    ~UrlCatcher() override
    {
        // The desktop services keep a pointer to this object, so each scheme has to be released
        // before it goes.
        for (const char* scheme : s_schemes)
            QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
    }
    QList<QUrl> opened;

public slots:
    void open(const QUrl& url) { opened << url; }

private:
    // Includes the schemes that must be refused: if one got through, it would land in opened and
    // fail the test instead of starting a program on the desktop.
    static constexpr const char* s_schemes[] = {"http", "https", "file", "javascript", "vx", "ftp"};
};

} // namespace

// The start-up's launch step on an empty store is the first run: switching
// statistics on then tracks the first start, once; a later run never does.
TEST(Metrics, FirstStartIsTrackedOnceWhenStatisticsAreSwitchedOnDuringTheFirstRun)
{
    SettingsSandbox settings;
    const QString firstStart = QStringLiteral("first start");
    Metrics::init(QStringLiteral("site"));
    Metrics::instance()->setEnabled(false);
    // The direct connection runs the launch step before the call returns, so the counts below
    // already reflect it. The result is false if the application has no such method.
    ASSERT_TRUE(QMetaObject::invokeMethod(QCoreApplication::instance(), "launchAsync", Qt::DirectConnection));
    EXPECT_EQ(countOf(firstStart), 0) << "tracked with statistics off";
    Metrics::instance()->setEnabled(true);
    EXPECT_EQ(countOf(firstStart), 1);
    // Switching off and on again within the same first run must not record a second first start.
    Metrics::instance()->setEnabled(false);
    Metrics::instance()->setEnabled(true);
    EXPECT_EQ(countOf(firstStart), 1);
    const QList<Metrics::Event>& events = Metrics::instance()->queuedEvents();
    ASSERT_FALSE(events.isEmpty());
    EXPECT_EQ(events.last().name, firstStart);
    EXPECT_EQ(events.last().properties.value(QStringLiteral("version")).toString(),
              QCoreApplication::applicationVersion());

    // Already on at the first run's launch: tracked there.
    Metrics::shutdown();
    // A second, empty store makes the next launch a first run again. It lives to the end of the
    // test, so the third run finds what the second one stored.
    SettingsSandbox fresh;
    Metrics::init(QStringLiteral("site"));
    Metrics::instance()->setEnabled(true);
    ASSERT_TRUE(QMetaObject::invokeMethod(QCoreApplication::instance(), "launchAsync", Qt::DirectConnection));
    EXPECT_EQ(countOf(firstStart), 1);

    // The next run is no first run.
    Metrics::shutdown();
    // The store is the one the previous launch has used, so switching on after this launch must
    // add no first start.
    Metrics::init(QStringLiteral("site"));
    Metrics::instance()->setEnabled(false);
    ASSERT_TRUE(QMetaObject::invokeMethod(QCoreApplication::instance(), "launchAsync", Qt::DirectConnection));
    Metrics::instance()->setEnabled(true);
    EXPECT_EQ(countOf(firstStart), 0);
    Metrics::shutdown();
}

TEST(Metrics, KeepsTheLastThousandEventsAndReadsTheFlagFromAnyThread)
{
    SettingsSandbox settings;
    Metrics::init(QStringLiteral("site"));
    Metrics::instance()->setEnabled(true);
    // Workers ask while the GUI thread switches.
    std::atomic<bool> stop{false};
    std::atomic<int> reads{0};
    // The thread uses stop and reads by reference, so it has to be waited for before they go out
    // of scope.
    QThread* reader = QThread::create([&] {
        while (!stop) {
            reads += Metrics::isTracking() ? 1 : 0;
            QThread::yieldCurrentThread();
        }
    });
    reader->start();
    for (int i = 0; i < 1500; ++i) {
        Metrics::trackEvent(QStringLiteral("vx event %1").arg(i));
        // Switches off and on after events 0, 100 and so on up to 1400. Tracking is on again
        // before the next event, so none is lost, and the final queue also shows that switching
        // off does not empty it.
        if (i % 100 == 0) {
            Metrics::instance()->setEnabled(false);
            Metrics::instance()->setEnabled(true);
        }
    }
    stop = true;
    reader->wait();
    delete reader;
    const QList<Metrics::Event>& events = Metrics::instance()->queuedEvents();
    ASSERT_EQ(events.size(), Metrics::maxRecordedEvents);
    // Of the 1500 events, numbered 0 to 1499, the newest 1000 remain: the oldest 500 were dropped,
    // which leaves number 500 in front.
    EXPECT_EQ(events.first().name, QStringLiteral("vx event 500"));
    EXPECT_EQ(events.last().name, QStringLiteral("vx event 1499"));
    Metrics::shutdown();
}

TEST(Metrics, OpensOnlyWebLinks)
{
    SettingsSandbox settings;
    Metrics::init(QStringLiteral("site"));
    Metrics::instance()->setEnabled(true);
    const QString user = Metrics::instance()->userId();
    UrlCatcher urls;
    LogCapture log;
    // Besides foreign schemes the list has a web scheme without a host and an empty link; both
    // must be refused too.
    for (const char* link : {"file:///etc/passwd", "javascript:alert(1)", "vx://preferences", "ftp://x.invalid/a",
                             "https:no-host", ""})
        Metrics::instance()->openDecoratedLink(QString::fromLatin1(link));
    EXPECT_TRUE(urls.opened.isEmpty()) << urls.opened.value(0).toString().toStdString();
    EXPECT_TRUE(log.text().contains(QStringLiteral("refused to open"))) << log.text().toStdString();
    EXPECT_FALSE(log.text().contains(user)) << "the user id stays out of the log";

    Metrics::instance()->openDecoratedLink(QStringLiteral("https://x.invalid/page?a=1"));
    // The scheme is matched regardless of case, and QUrl turns it into small letters.
    Metrics::instance()->openDecoratedLink(QStringLiteral("HTTP://x.invalid/"));
    ASSERT_EQ(urls.opened.size(), 2);
    // The link already has a query, so the user id is added with an ampersand and a=1 is kept.
    EXPECT_EQ(urls.opened.at(0).toString(), QStringLiteral("https://x.invalid/page?a=1&_tk=") + user);
    EXPECT_EQ(urls.opened.at(1).scheme(), QStringLiteral("http"));
    Metrics::shutdown();
}

TEST(Metrics, BucketRangesStartAtZeroAndOneAboveThePreviousBound)
{
    struct Case
    {
        int value;
        QList<int> bounds;
        QString label;
    };
    // Bounds are inclusive upper limits. With 1, 5, 10 the ranges are 0-1, 2-5, 6-10 and >10, so 5
    // falls in 2-5 and 11 in >10. A range holding a single number is written as that number: with
    // 0, 1, 5 the first two labels are 0 and 1.
    const Case cases[] = {
        {0, {1, 5, 10}, QStringLiteral("0-1")},  {1, {1, 5, 10}, QStringLiteral("0-1")},
        {2, {1, 5, 10}, QStringLiteral("2-5")},  {5, {1, 5, 10}, QStringLiteral("2-5")},
        {7, {1, 5, 10}, QStringLiteral("6-10")}, {11, {1, 5, 10}, QStringLiteral(">10")},
        {0, {0, 1, 5}, QStringLiteral("0")},     {1, {0, 1, 5}, QStringLiteral("1")},
        {3, {0, 1, 5}, QStringLiteral("2-5")},   {3, {5, 30, 60}, QStringLiteral("0-5")},
        {45, {5, 30, 60}, QStringLiteral("31-60")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(Metrics::bucket(c.value, c.bounds), c.label);
    }
}

#include "MetricsTest.moc"
