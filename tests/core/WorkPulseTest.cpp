#include "core/WorkPulse.h"

#include <QElapsedTimer>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>

namespace {

void waitPast(int milliseconds)
{
    QThread::msleep(milliseconds + 5);
}

} // namespace

TEST(WorkPulse, HeardOncePerIntervalOnItsThreadOnlyAndNeverInsideItself)
{
    WorkPulse::beat(); // without a pulse: nothing to hear it
    int heard = 0;
    WorkPulse pulse(
        [&] {
            ++heard;
            WorkPulse::beat(); // the handler's own work beats too
        },
        20);
    WorkPulse::beat();
    EXPECT_EQ(heard, 0) << "before the interval";
    waitPast(20);
    WorkPulse::beat();
    WorkPulse::beat();
    EXPECT_EQ(heard, 1) << "once per interval, and not from inside the handler";

    waitPast(20);
    std::thread worker([] { WorkPulse::beat(); });
    worker.join();
    EXPECT_EQ(heard, 1) << "a worker's beat stays on the worker";
    WorkPulse::beat();
    EXPECT_EQ(heard, 2);
}

TEST(WorkPulse, TheInnermostPulseIsHeardAndACancelPassesToTheWork)
{
    int outerHeard = 0;
    WorkPulse outer([&] { ++outerHeard; }, 0);
    {
        WorkPulse inner([] { throw WorkPulse::Cancelled(); }, 0);
        EXPECT_THROW(WorkPulse::beat(), WorkPulse::Cancelled);
        EXPECT_THROW(WorkPulse::beat(), WorkPulse::Cancelled) << "a thrown handler can be heard again";
    }
    EXPECT_EQ(outerHeard, 0);
    WorkPulse::beat();
    EXPECT_EQ(outerHeard, 1) << "the outer pulse is heard again once the inner one is gone";
}

// A wait that must run to its end (a destructor, an unwinding) still lets the
// window repaint, and the cancel waits for the work's next beat.
TEST(WorkPulse, ABeatWithoutCancelRunsTheHandlerButKeepsTheCancelForTheWork)
{
    int heard = 0;
    WorkPulse pulse(
        [&] {
            ++heard;
            throw WorkPulse::Cancelled();
        },
        0);
    EXPECT_NO_THROW(WorkPulse::beatWithoutCancel());
    EXPECT_EQ(heard, 1);
    EXPECT_THROW(WorkPulse::beat(), WorkPulse::Cancelled);
    EXPECT_EQ(heard, 2);

    // The work's next beat hears the kept cancel even within the interval.
    WorkPulse slow(
        [&] {
            ++heard;
            throw WorkPulse::Cancelled();
        },
        50);
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
    EXPECT_NO_THROW(WorkPulse::beatWithoutCancel());
    EXPECT_EQ(heard, 3);
    EXPECT_THROW(WorkPulse::beat(), WorkPulse::Cancelled);
    EXPECT_EQ(heard, 4);
}

// The work runs elsewhere while this thread keeps beating: the work here
// waits for a beat, which a work run on this thread would never see.
TEST(WorkPulse, RunAsideBeatsWhileTheWorkRunsOnAnotherThread)
{
    std::atomic<int> beats{0};
    const WorkPulse pulse([&beats] { ++beats; }, 0);
    std::thread::id ranOn;
    WorkPulse::runAside([&] {
        ranOn = std::this_thread::get_id();
        const auto start = std::chrono::steady_clock::now();
        while (beats.load() < 2 && std::chrono::steady_clock::now() - start < std::chrono::seconds(20))
            std::this_thread::yield();
    });
    EXPECT_NE(ranOn, std::this_thread::get_id());
    EXPECT_GE(beats.load(), 2);

    EXPECT_THROW(WorkPulse::runAside([] { throw std::runtime_error("failed aside"); }), std::runtime_error);
}

TEST(WorkPulse, RunAsideWithoutAPulseRunsHere)
{
    std::thread::id ranOn;
    WorkPulse::runAside([&ranOn] { ranOn = std::this_thread::get_id(); });
    EXPECT_EQ(ranOn, std::this_thread::get_id());
}

// A kept cancel lets the next beat run the handler at once; after that the
// handler keeps its interval, so a long wait that beats without cancel is
// not slowed by a run at every beat, and the work still hears the cancel at
// its next beat.
TEST(WorkPulse, AKeptCancelKeepsTheInterval)
{
    constexpr int interval = 40;
    int heard = 0;
    WorkPulse pulse(
        [&] {
            ++heard;
            throw WorkPulse::Cancelled();
        },
        interval);
    waitPast(interval);
    WorkPulse::beatWithoutCancel();
    ASSERT_EQ(heard, 1);

    QElapsedTimer clock;
    clock.start();
    for (int i = 0; i < 10000; ++i)
        WorkPulse::beatWithoutCancel();
    const qint64 elapsed = clock.elapsed();
    // Once at the first beat, then once per interval that has passed.
    EXPECT_GE(heard - 1, 1);
    EXPECT_LE(heard - 1, 2 + elapsed / interval) << elapsed << " ms for the beats";

    const int before = heard;
    EXPECT_THROW(WorkPulse::beat(), WorkPulse::Cancelled) << "the work hears the kept cancel at once";
    EXPECT_LE(heard - before, 1);
}

// A handler that no longer cancels drops a kept cancel at its next run.
TEST(WorkPulse, AKeptCancelEndsWhenTheHandlerNoLongerThrows)
{
    bool cancelling = true;
    int heard = 0;
    WorkPulse pulse(
        [&] {
            ++heard;
            if (cancelling)
                throw WorkPulse::Cancelled();
        },
        20);
    waitPast(20);
    WorkPulse::beatWithoutCancel();
    cancelling = false;
    WorkPulse::beatWithoutCancel();
    EXPECT_EQ(heard, 2);
    EXPECT_NO_THROW(WorkPulse::beat());
}
