#pragma once

#include <QSemaphore>
#include <QThreadPool>

// Holds the global pool's only thread, so that a search started meanwhile
// stays running (queued) until release(). Restores the pool when it goes.
class PoolBlocker
{
public:
    PoolBlocker()
        : m_pool(QThreadPool::globalInstance())
        , m_maxThreads(m_pool->maxThreadCount())
    {
        m_pool->waitForDone();
        m_pool->setMaxThreadCount(1);
        m_pool->start([this] {
            m_started.release();
            m_gate.acquire();
        });
        m_started.acquire();
    }
    ~PoolBlocker()
    {
        release();
        m_pool->waitForDone();
        m_pool->setMaxThreadCount(m_maxThreads);
    }
    void release()
    {
        if (!m_released)
            m_gate.release();
        m_released = true;
    }

private:
    QThreadPool* const m_pool;
    const int m_maxThreads;
    QSemaphore m_started;
    QSemaphore m_gate;
    bool m_released = false;
};
