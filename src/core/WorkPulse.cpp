#include "core/WorkPulse.h"

#include <QSemaphore>
#include <QThreadPool>

#include <exception>

namespace {

// Per thread, so a worker's beats never reach the GUI thread's handler.
thread_local WorkPulse* t_current = nullptr;

} // namespace

WorkPulse::WorkPulse(std::function<void()> handler, int intervalMs)
    : m_handler(std::move(handler))
    , m_outer(t_current)
    , m_intervalMs(intervalMs)
{
    m_sinceLast.start();
    t_current = this;
}

WorkPulse::~WorkPulse()
{
    t_current = m_outer;
}

void WorkPulse::beat()
{
    WorkPulse* pulse = t_current;
    if (!pulse || pulse->m_running)
        return;
    if (pulse->m_intervalMs > 0 && !pulse->m_cancelHeld && !pulse->m_sinceLast.hasExpired(pulse->m_intervalMs))
        return;
    pulse->m_cancelHeld = false;
    struct Running {
        bool& flag;
        ~Running() { flag = false; }
    } running{pulse->m_running};
    pulse->m_running = true;
    pulse->m_handler();
    pulse->m_sinceLast.restart();
}

void WorkPulse::beatWithoutCancel()
{
    try {
        beat();
    } catch (const Cancelled&) {
        // Not restarted by the throw: without this every beat of the wait
        // would run the handler.
        if (WorkPulse* pulse = t_current) {
            pulse->m_sinceLast.restart();
            pulse->m_cancelHeld = true;
        }
    }
}

void WorkPulse::runAside(const std::function<void()>& work)
{
    if (!t_current) {
        work();
        return;
    }
    QSemaphore done;
    std::exception_ptr error;
    QThreadPool::globalInstance()->start([&work, &done, &error] {
        try {
            work();
        } catch (...) {
            error = std::current_exception();
        }
        done.release();
    });
    do
        beatWithoutCancel();
    while (!done.tryAcquire(1, 2));
    if (error)
        std::rethrow_exception(error);
}
