#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

// The pace of a consistency-check run: a tick every second for its progress
// bar and the clock that measures how long it took. The run command gets it
// from the DependencyRegistry under registryName(), so a test can drive the
// ticks and the elapsed time itself. GUI thread only.
class ConsistencyCheckClock : public QObject
{
    Q_OBJECT

public:
    ConsistencyCheckClock();
    ~ConsistencyCheckClock() override;

    static QString registryName();

    virtual void startClock();
    // Since startClock.
    virtual qint64 elapsedMilliseconds() const;
    virtual void startTicks();
    virtual void stopTicks();

signals:
    void ticked();

private:
    QTimer m_tickTimer;
    QElapsedTimer m_clock;
};
