#include "app/GSettings.h"
#include "app/Metrics.h"

#include "support/SettingsSandbox.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

TEST(Metrics, TheStartEventIsNamedAfterTheProductAndStaysQueued)
{
    SettingsSandbox settings;
    Metrics::init(QStringLiteral("site"));
    Metrics::instance()->setEnabled(true);
    Metrics::trackStart();
    Metrics::startNetwork();
    EXPECT_TRUE(Metrics::instance()->isNetworkStarted());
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
    Metrics::trackStart();
    Metrics::startNetwork();
}

TEST(Metrics, CostlyFiguresAreWorkedOutOnlyWhileStatisticsAreOn)
{
    SettingsSandbox settings;
    int built = 0;
    const auto figures = [&built] {
        ++built;
        return QVariantHash{{QStringLiteral("num icu concepts"), 3}};
    };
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

TEST(Metrics, BucketRangesStartAtZeroAndOneAboveThePreviousBound)
{
    struct Case
    {
        int value;
        QList<int> bounds;
        QString label;
    };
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
