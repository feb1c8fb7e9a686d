// FileTools::collectFiles, which expands dropped folders, with the three name
// filters "*.po", "*.ts" and "*.xlf", against DirectoryScanner with the same
// three patterns on the same tree: folders of 20 empty files, ten folders to
// a parent, three of every five files matching. Trees of 10,000, 20,000,
// 50,000 and 200,000 files; the two take turns, three runs each, medians.

#include "core/DirectoryScanner.h"
#include "core/FileTools.h"

#include "BenchTiming.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

using BenchTiming::median;

// Ascending, because growth compares each size with the one before. Each is a multiple of
// s_filesPerFolder; makeTree would drop a remainder.
const int sizes[] = {10000, 20000, 50000, 200000};
constexpr int s_filesPerFolder = 20;
constexpr int s_runs = 3;

// Dealt out in turn by file number, so a folder of 20 files holds four of each.
const char* const extensions[] = {"po", "ts", "json", "xlf", "txt"};

// Creates the tree below root and returns how many files should match, or -1 as soon as a file
// cannot be created. For 10,000 files it makes 500 folders in 50 groups and returns 6,000.
int makeTree(const QString& root, int files)
{
    int matching = 0;
    for (int i = 0; i < files / s_filesPerFolder; ++i) {
        // Folder numbers run on across groups: folder 23 lies in group2.
        const QString folder = QStringLiteral("%1/group%2/folder%3").arg(root).arg(i / 10).arg(i);
        QDir().mkpath(folder);
        for (int f = 0; f < s_filesPerFolder; ++f) {
            const char* extension = extensions[f % std::size(extensions)];
            QFile file(QStringLiteral("%1/file%2.%3").arg(folder).arg(f).arg(QLatin1String(extension)));
            if (!file.open(QIODevice::WriteOnly))
                return -1;
            // Names the extensions that do not match, so it must be kept in step with the filters
            // in main.
            if (qstrcmp(extension, "json") != 0 && qstrcmp(extension, "txt") != 0)
                ++matching;
        }
    }
    return matching;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList filters{QStringLiteral("*.po"), QStringLiteral("*.ts"), QStringLiteral("*.xlf")};
    // Built once outside the timing, while collectFiles gets its filters anew with each call.
    const DirectoryScanner scanner(filters, QStringList());

    std::printf("%8s | %12s %12s %7s | %6s | %s\n", "files", "collect ms", "scanner ms", "ratio", "growth", "found");
    double previousMs = 0;
    int previousSize = 0;
    for (const int size : sizes) {
        // Removed at the end of each pass, so only one tree exists at a time.
        QTemporaryDir dir;
        const int expected = makeTree(dir.path(), size);
        if (expected < 0)
            return 1;
        std::vector<double> collectTimes, scannerTimes;
        qsizetype collected = 0;
        qsizetype scanned = 0;
        for (int run = 0; run < s_runs; ++run) {
            QElapsedTimer timer;
            timer.start();
            // The returned list is a temporary that dies with this statement, so the time includes
            // freeing it. The same holds for the scanner below.
            collected = FileTools::collectFiles({dir.path()}, filters).size();
            collectTimes.push_back(double(timer.nsecsElapsed()) / 1e6);
            timer.restart();
            scanned = scanner.findFilesRecursive(dir.path()).size();
            scannerTimes.push_back(double(timer.nsecsElapsed()) / 1e6);
        }
        const double ms = median(collectTimes);
        char growth[32] = "-";
        // From 20,000 to 50,000 files, "2.60/2.5" means 2.6 times the time for 2.5 times the
        // files; equal numbers mean linear growth. The first size has nothing to compare with and
        // keeps "-".
        if (previousSize > 0)
            std::snprintf(growth, sizeof growth, "%.2f/%.1f", ms / previousMs, double(size) / previousSize);
        // Both counts are printed beside the expected one; a difference shows in the row but does
        // not stop the program.
        std::printf("%8d | %12.1f %12.1f %6.2fx | %6s | %lld and %lld of %d\n", size, ms, median(scannerTimes),
                    ms / median(scannerTimes), growth, static_cast<long long>(collected),
                    static_cast<long long>(scanned), expected);
        // Shows the row before the next, larger tree is built.
        std::fflush(stdout);
        previousMs = ms;
        previousSize = size;
    }
    std::printf("medians of %d runs; ratio is collectFiles / DirectoryScanner; growth is collectFiles against\n"
                "the size before, over the factor of files\n",
                s_runs);
    return 0;
}
