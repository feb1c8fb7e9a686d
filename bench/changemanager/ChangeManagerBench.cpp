// The change manager runs on every change while projects load and trees are
// rebuilt. Measures, on 100,000 observables with 2 observers each: queueing
// 3 changes of each in one bulk operation, delivering them at its end, and
// 200,000 detach/attach cycles followed by the finishes that purge them (a
// finish purges for a bounded time): their sum and the longest one.

#include "property/ChangeManager.h"
#include "property/Observable.h"
#include "property/Observer.h"

#include "BenchTiming.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

using BenchTiming::median;
using BenchTiming::elapsedMs;

// Each run therefore attaches 100,000 * 2 = 200,000 pairs and queues 100,000 * 3 = 300,000
// changes.
constexpr int s_observables = 100000;
constexpr int s_observersEach = 2;
constexpr int s_changesEach = 3;
constexpr int s_runs = 5;

// change() does nothing but call notifyObservers(), so the queue timing holds little besides the
// cost of a notification.
class BenchObservable : public Observable
{
public:
    void change() { notifyObservers(); }
};

class CountingObserver : public Observer
{
public:
    void observableChanged(Observable*) override { ++calls; }
    long long calls = 0;
};

// The figures of one run. purgeFinishes is a double although it counts, because pick() in main
// selects fields through a pointer to a double member.
struct Run {
    double attachMs;
    double queueMs;
    double deliverMs;
    double cyclesMs;
    double purgeMs;
    double longestPurgeMs;
    double purgeFinishes;
    long long delivered;
};

Run runOnce()
{
    ChangeManager* changes = ChangeManager::instance();
    // All runs share this one instance, so each starts by resetting it.
    changes->reset();
    // addObserver() below gets the addresses of elements, so both vectors take their full size
    // here and must not grow while pairs are attached.
    std::vector<BenchObservable> observables(s_observables);
    std::vector<CountingObserver> observers(size_t(s_observables) * s_observersEach);
    Run run{};

    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < s_observables; ++i) {
        // Observable i takes the observers from i * 2 on: observable 2 gets observers 4 and 5, and
        // no observer is shared.
        for (int j = 0; j < s_observersEach; ++j)
            observables[size_t(i)].addObserver(&observers[size_t(i) * s_observersEach + size_t(j)]);
    }
    run.attachMs = elapsedMs(timer);

    changes->startBulkOperation();
    timer.restart();
    // The rounds are the outer loop, so the three changes of one observable lie 100,000 calls
    // apart instead of following each other.
    for (int round = 0; round < s_changesEach; ++round) {
        for (BenchObservable& o : observables)
            o.change();
    }
    run.queueMs = elapsedMs(timer);

    timer.restart();
    changes->finishBulkOperation();
    run.deliverMs = elapsedMs(timer);
    // Counted rather than computed, so merged changes show in the figure: one call per pair gives
    // 200,000, one per change gives 600,000.
    for (const CountingObserver& o : observers)
        run.delivered += o.calls;

    timer.restart();
    for (int i = 0; i < s_observables; ++i) {
        for (int j = 0; j < s_observersEach; ++j) {
            // The same index as in the attach loop, so each pair is taken apart and put back, and
            // the number of attached pairs stays the same.
            Observer* observer = &observers[size_t(i) * s_observersEach + size_t(j)];
            observables[size_t(i)].removeObserver(observer);
            observables[size_t(i)].addObserver(observer);
        }
    }
    run.cyclesMs = elapsedMs(timer);

    // More than 10000 detaches: each finish purges, until fewer are left.
    while (changes->deletedEntries() > 10000) {
        // Nothing changes between start and finish, so there is no new notification to deliver in
        // the timed call. The loop ends only because finishes lower deletedEntries().
        changes->startBulkOperation();
        timer.restart();
        changes->finishBulkOperation();
        const double ms = elapsedMs(timer);
        run.purgeMs += ms;
        run.longestPurgeMs = std::max(run.longestPurgeMs, ms);
        run.purgeFinishes += 1;
    }

    // Observers go first, so the observables' destructors find no live pairs.
    observers.clear();
    return run;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    std::vector<Run> runs;
    for (int i = 0; i < s_runs; ++i)
        runs.push_back(runOnce());

    // Takes the median of one field over all runs. Each printed figure is a median of its own, so
    // two figures may come from different runs.
    auto pick = [&](double Run::*field) {
        std::vector<double> values;
        for (const Run& r : runs)
            values.push_back(r.*field);
        return median(values);
    };
    const double queued = double(s_observables) * s_changesEach;
    // Taken from the first run alone, as every run does the same work.
    const double delivered = double(runs.front().delivered);
    // The number of attached pairs as well as of cycles, so the attach line divides by it too.
    const double cycles = double(s_observables) * s_observersEach;

    std::printf("change manager, %d observables x %d observers, median of %d runs\n", s_observables,
                s_observersEach, s_runs);
    // The factor 1e6 turns milliseconds into nanoseconds: 20 ms over 200,000 pairs is 100 ns per
    // pair.
    std::printf("  attach:    %8.2f ms, %7.1f ns per pair\n", pick(&Run::attachMs),
                pick(&Run::attachMs) * 1e6 / cycles);
    std::printf("  queue:     %8.2f ms, %7.1f ns per queued change (%.0f changes)\n", pick(&Run::queueMs),
                pick(&Run::queueMs) * 1e6 / queued, queued);
    std::printf("  deliver:   %8.2f ms, %7.1f ns per delivered notification (%.0f notifications)\n",
                pick(&Run::deliverMs), pick(&Run::deliverMs) * 1e6 / delivered, delivered);
    std::printf("  cycles:    %8.2f ms, %7.1f ns per detach/attach cycle (%.0f cycles)\n", pick(&Run::cyclesMs),
                pick(&Run::cyclesMs) * 1e6 / cycles, cycles);
    std::printf("  purge:     %8.2f ms for the finishes that purge %.0f dead entries, longest %.2f ms, %.0f finishes\n",
                pick(&Run::purgeMs), cycles, pick(&Run::longestPurgeMs),
                pick(&Run::purgeFinishes));
    return 0;
}
