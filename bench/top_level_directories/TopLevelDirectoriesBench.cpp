// topLevelDirectories, which reduces the paths of found translation files to
// the folders that hold them, over 10,000, 32,000, 50,000 and 200,000 paths:
// files four to a folder in folders three levels deep (most not on disk, as
// the function allows), and one path in ten an existing folder that holds
// some of the others. Prints the time and a hash of the answer, so two
// builds can be checked to give the same one.

#include "frameworks/TranslationFileFinder.h"

#include "BenchTiming.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <random>
#include <vector>

namespace {

using BenchTiming::median;

const int sizes[] = {10000, 32000, 50000, 200000};
constexpr int s_runs = 3;

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;

    std::printf("%8s | %10s | %6s | %s\n", "paths", "ms", "growth", "answer");
    double previousMs = 0;
    int previousSize = 0;
    for (const int size : sizes) {
        std::mt19937 random(20240601);
        const QString root = dir.filePath(QStringLiteral("t%1").arg(size));
        QStringList paths;
        paths.reserve(size);
        for (int i = 0; i < size; ++i) {
            const int folder = int(random() % unsigned(size / 4));
            const QString parent = QStringLiteral("%1/p%2/q%3").arg(root).arg(folder % 13).arg(folder % 97);
            if (i % 10 == 0) {
                QDir().mkpath(parent);
                paths.append(parent);
            } else {
                paths.append(QStringLiteral("%1/r%2/file%3.json").arg(parent).arg(folder).arg(i));
            }
        }
        std::vector<double> times;
        QStringList answer;
        for (int run = 0; run < s_runs; ++run) {
            QElapsedTimer timer;
            timer.start();
            answer = topLevelDirectories(paths);
            times.push_back(double(timer.nsecsElapsed()) / 1e6);
        }
        std::uint64_t hash = 1469598103934665603ULL;
        for (const QString& folder : answer) {
            for (const QChar c : folder.mid(root.size()))
                hash = (hash ^ c.unicode()) * 1099511628211ULL;
            hash = (hash ^ 0xFFFF) * 1099511628211ULL;
        }
        const double ms = median(times);
        char growth[32] = "-";
        if (previousSize > 0)
            std::snprintf(growth, sizeof growth, "%.2f/%.1f", ms / previousMs, double(size) / previousSize);
        std::printf("%8d | %10.1f | %6s | %lld folders, hash %016llx\n", size, ms, growth,
                    static_cast<long long>(answer.size()), static_cast<unsigned long long>(hash));
        std::fflush(stdout);
        previousMs = ms;
        previousSize = size;
    }
    std::printf("medians of %d runs; growth is the time against the size before, over the factor of paths\n",
                s_runs);
    return 0;
}
