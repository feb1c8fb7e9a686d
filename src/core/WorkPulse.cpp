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

bool WorkPulse::due() const
{
    return m_intervalMs <= 0 || m_runNext || m_sinceLast.hasExpired(m_intervalMs);
}

void WorkPulse::run()
{
    m_runNext = false;
    struct Running {
        bool& flag;
        ~Running() { flag = false; }
    } running{m_running};
    m_running = true;
    m_handler();
    m_sinceLast.restart();
}

void WorkPulse::beat()
{
    WorkPulse* pulse = t_current;
    if (!pulse || pulse->m_running)
        return;
    // A kept cancel is the work's to hear at once; the handler still has its
    // say (the owner may have taken the cancel back meanwhile).
    if (!pulse->due() && !pulse->m_cancelHeld)
        return;
    pulse->m_cancelHeld = false;
    pulse->run();
}

void WorkPulse::beatWithoutCancel()
{
    WorkPulse* pulse = t_current;
    if (!pulse || pulse->m_running || !pulse->due())
        return;
    const bool wasHeld = pulse->m_cancelHeld;
    try {
        pulse->run();
        // The handler has its say at every run: no cancel now, none kept.
        pulse->m_cancelHeld = false;
    } catch (const Cancelled&) {
        // Not restarted by the throw: without this every beat of the wait
        // would run the handler.
        pulse->m_sinceLast.restart();
        // Kept for the work's next beat. A fresh cancel has the next beat
        // run the handler however soon it comes; one already kept leaves
        // the handler to its interval, or every beat of a long wait would
        // run it.
        pulse->m_cancelHeld = true;
        pulse->m_runNext = !wasHeld;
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
