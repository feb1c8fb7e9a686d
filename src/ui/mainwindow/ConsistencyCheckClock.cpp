/*
 * Pairs a one-second repeating timer with an independent stopwatch: starting or stopping the ticks
 * leaves the measured time alone.
 */
#include "ui/mainwindow/ConsistencyCheckClock.h"

ConsistencyCheckClock::ConsistencyCheckClock()
{
    m_tickTimer.setInterval(1000);
    connect(&m_tickTimer, &QTimer::timeout, this, &ConsistencyCheckClock::ticked);
}

ConsistencyCheckClock::~ConsistencyCheckClock() = default;

QString ConsistencyCheckClock::registryName()
{
    return QStringLiteral("ProjectUiActions::ConsistencyCheckClock");
}

void ConsistencyCheckClock::startClock()
{
    m_clock.start();
}

qint64 ConsistencyCheckClock::elapsedMilliseconds() const
{
    // An elapsed timer that was never started has no defined reading, so the time before
    // startClock counts as 0.
    return m_clock.isValid() ? m_clock.elapsed() : 0;
}

void ConsistencyCheckClock::startTicks()
{
    m_tickTimer.start();
}

void ConsistencyCheckClock::stopTicks()
{
    m_tickTimer.stop();
}
