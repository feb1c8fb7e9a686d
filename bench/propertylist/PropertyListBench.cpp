// Loading a large project fills sorted lists with many thousands of items.
// Measures: 100,000 keyed items raw-added in random order to a sorted list,
// 100,000 finds of keys present in it, and 10,000 undoable adds (random
// order) to a sorted list that grows to 10,000 items, whose commands keep a
// snapshot of the item list each. For comparison it also adds the 100,000
// items in key order, as most files deliver them.

#include "property/ChangeManager.h"
#include "property/GProject.h"
#include "property/GUndoStack.h"
#include "property/PropertyList.h"
#include "property/PropertyValues.h"

#include "BenchTiming.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <random>
#include <vector>

namespace {

using BenchTiming::median;
using BenchTiming::elapsedMs;

constexpr int s_rawItems = 100000;
constexpr int s_finds = 100000;
constexpr int s_undoableItems = 10000;
constexpr int s_runs = 5;

// A list item keyed by its text, as tree nodes are keyed by their names.
class KeyedString : public PropertyString
{
public:
    using PropertyString::PropertyString;
    QString key() const override { return value(); }
};

struct Run {
    double rawAddMs;
    double inOrderAddMs;
    double findMs;
    double undoableAddMs;
    int found;
};

QStringList shuffledKeys(int count, unsigned seed)
{
    QStringList keys;
    keys.reserve(count);
    for (int i = 0; i < count; ++i)
        keys.append(QStringLiteral("concept_%1").arg(i, 6, 10, QLatin1Char('0')));
    std::mt19937 random(seed);
    std::shuffle(keys.begin(), keys.end(), random);
    return keys;
}

Run runOnce(int index)
{
    Run run{};
    GProject project;
    QElapsedTimer timer;

    const QStringList rawKeys = shuffledKeys(s_rawItems, 17u + unsigned(index));
    PropertyList loaded(&project, true, QStringLiteral("item"));
    timer.start();
    for (const QString& key : rawKeys)
        loaded.add(new KeyedString(&project, key));
    run.rawAddMs = elapsedMs(timer);

    QStringList orderedKeys = rawKeys;
    orderedKeys.sort();
    PropertyList inOrder(&project, true, QStringLiteral("item"));
    timer.restart();
    for (const QString& key : orderedKeys)
        inOrder.add(new KeyedString(&project, key));
    run.inOrderAddMs = elapsedMs(timer);

    const QStringList findKeys = shuffledKeys(s_finds, 99u + unsigned(index));
    timer.restart();
    for (const QString& key : findKeys)
        run.found += loaded.find(key) ? 1 : 0;
    run.findMs = elapsedMs(timer);

    const QStringList undoableKeys = shuffledKeys(s_undoableItems, 5u + unsigned(index));
    PropertyList edited(&project, true, QStringLiteral("item"));
    const QString text = QStringLiteral("add item");
    timer.restart();
    for (const QString& key : undoableKeys)
        edited.add(new KeyedString(&project, key), text);
    run.undoableAddMs = elapsedMs(timer);
    if (project.undoStack()->count() != s_undoableItems || edited.count() != s_undoableItems)
        std::fprintf(stderr, "unexpected undo stack\n");
    return run;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    std::vector<Run> runs;
    for (int i = 0; i < s_runs; ++i)
        runs.push_back(runOnce(i));

    auto pick = [&](double Run::*field) {
        std::vector<double> values;
        for (const Run& r : runs)
            values.push_back(r.*field);
        return median(values);
    };
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);

    std::printf("property list, median of %d runs\n", s_runs);
    std::printf("  raw add:      %8.2f ms, %7.1f ns per item (%d items, random order, sorted list)\n",
                pick(&Run::rawAddMs), pick(&Run::rawAddMs) * 1e6 / s_rawItems, s_rawItems);
    std::printf("  in order:     %8.2f ms, %7.1f ns per item (the same items in key order)\n",
                pick(&Run::inOrderAddMs), pick(&Run::inOrderAddMs) * 1e6 / s_rawItems);
    std::printf("  find:         %8.2f ms, %7.1f ns per find (%d finds in %d items, %d found)\n", pick(&Run::findMs),
                pick(&Run::findMs) * 1e6 / s_finds, s_finds, s_rawItems, runs.front().found);
    std::printf("  undoable add: %8.2f ms, %7.1f us per add (%d adds, growing to %d items)\n",
                pick(&Run::undoableAddMs), pick(&Run::undoableAddMs) * 1e3 / s_undoableItems, s_undoableItems,
                s_undoableItems);
    std::printf("  peak resident memory: %ld MB\n", usage.ru_maxrss / 1024);
    return 0;
}
