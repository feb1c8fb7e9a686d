// A validating integer combo box with many presets, offscreen: 10,000 items,
// then setValue for each of their values in turn (each call changes the text,
// validates it and commits). Next to it, as the anchor, QComboBox::findData
// for each value on the same items. Prints microseconds per call (median of
// five runs).

#include "widgets/validating/GIntComboBox.h"

#include "BenchTiming.h"

#include <QApplication>
#include <QElapsedTimer>

#include <cstdio>
#include <vector>

namespace {

constexpr int s_items = 10000;
constexpr int s_runs = 5;

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    GIntComboBox box(nullptr);
    for (int i = 0; i < s_items; ++i)
        box.addItem(QString::number(i + 1), i + 1);
    long long commits = 0;
    QObject::connect(&box, qOverload<int>(&GIntComboBox::valueChanged), [&commits](int) { ++commits; });

    std::vector<double> setValueRuns;
    std::vector<double> findDataRuns;
    long long found = 0;
    for (int run = 0; run < s_runs; ++run) {
        QElapsedTimer timer;
        timer.start();
        for (int i = 0; i < s_items; ++i)
            box.setValue(i + 1);
        setValueRuns.push_back(BenchTiming::elapsedMs(timer) * 1000.0 / s_items);

        timer.restart();
        for (int i = 0; i < s_items; ++i)
            found += box.findData(i + 1);
        findDataRuns.push_back(BenchTiming::elapsedMs(timer) * 1000.0 / s_items);
    }
    std::printf("QComboBox::findData:       %8.1f us per call\n", BenchTiming::median(findDataRuns));
    std::printf("GIntComboBox::setValue:    %8.1f us per call\n", BenchTiming::median(setValueRuns));
    std::printf("(%d items, median of %d runs; %lld commits, index sum %lld)\n", s_items, s_runs, commits, found);
    return 0;
}
