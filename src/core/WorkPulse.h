#pragma once

#include <QElapsedTimer>

#include <functional>

// Keeps a window alive through long work on the GUI thread without the work
// knowing about windows: loops over user-sized data call WorkPulse::beat()
// between items, and whoever shows the work (a progress dialog) holds a
// WorkPulse for its span. The handler runs at most once per interval, only on
// the thread that made the pulse and never inside itself; beats on other
// threads, and beats while no pulse exists, do nothing; a beat costs a look
// at the monotonic clock. A handler may throw
// WorkPulse::Cancelled to stop the work (nothing else), so code that beats keeps
// its state in objects that clean up when unwound, and calls beat() only where
// the caller that installed the pulse expects it to be stopped. Pulses nest;
// the innermost one is heard.
class WorkPulse
{
public:
    // Thrown by a handler when the user cancelled the work.
    struct Cancelled
    {
    };

    // intervalMs 0: the handler hears every beat.
    explicit WorkPulse(std::function<void()> handler, int intervalMs = 40);
    ~WorkPulse();

    static void beat();
    // The interval from now on; the handler may set it for its own next run,
    // which then comes that long after it returns, to meet a moment exactly.
    void setInterval(int intervalMs) { m_intervalMs = intervalMs; }
    // A beat for a wait that must run to its end (in a destructor, or while
    // an exception unwinds): the window repaints, and a cancel is not
    // thrown here. The cancel is kept for the work: its next beat() runs the
    // handler however soon it comes. Of the beats without cancel, the next
    // one after a fresh cancel runs it at once too, later ones at the
    // interval again.
    static void beatWithoutCancel();
    // Runs work to its end on a thread of the global pool while this thread
    // beats (without cancel, a beat every few milliseconds, one at least),
    // when this thread has a pulse to hear the beats; without one, runs it
    // here. For a stretch that cannot beat itself, such as one library call
    // over a large input: work touches only what it was given, and this
    // thread leaves that alone until work ends. What work throws is thrown
    // here.
    static void runAside(const std::function<void()>& work);

private:
    WorkPulse(const WorkPulse&) = delete;
    WorkPulse& operator=(const WorkPulse&) = delete;

    bool due() const;
    void run();

    std::function<void()> m_handler;
    WorkPulse* m_outer;
    QElapsedTimer m_sinceLast;
    int m_intervalMs;
    bool m_running = false;
    bool m_cancelHeld = false;
    bool m_runNext = false;
};
