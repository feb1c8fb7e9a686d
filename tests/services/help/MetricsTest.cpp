/*
 * Checks the in-process event record of the statistics and its on/off switch, with no transport
 * set by the tests.
 */
#include "app/GSettings.h"
#include "services/help/Metrics.h"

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
    // One event was tracked before startNetwork and one after it. Both must still be in the
    // record, so starting the network does not empty it.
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
    // After shutdown the static calls must do no harm without an instance. Reaching the end of the
    // test is the check.
    Metrics::trackStart();
    Metrics::startNetwork();
}
