// The translation-file search walks a project folder that often holds a
// dependency tree nobody wants scanned. Measures findFilesRecursive with the
// include pattern "*.ts" and the excluded folder name "node_modules" over
// 1,000 generated folders of 20 files each (every fifth file a .ts file),
// half of the folders below a "node_modules" folder that must be skipped.

#include "core/DirectoryScanner.h"
#include "core/FileTools.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int s_folders = 1000;
constexpr int s_filesPerFolder = 20;
constexpr int s_runs = 5;

// Folders ten to a parent, so the tree has some depth.
int makeTree(const QString& root)
{
    int expected = 0;
    for (int i = 0; i < s_folders; ++i) {
        const bool skipped = i % 2 == 1;
        const QString folder = QStringLiteral("%1/%2group%3/folder%4")
                                   .arg(root, skipped ? QStringLiteral("node_modules/") : QString())
                                   .arg(i / 10)
                                   .arg(i);
        QDir().mkpath(folder);
        for (int f = 0; f < s_filesPerFolder; ++f) {
            const bool ts = f % 5 == 0;
            const QString name = QStringLiteral("%1/file%2.%3").arg(folder).arg(f).arg(ts ? QStringLiteral("ts")
                                                                                      : QStringLiteral("json"));
            FileTools::writeFile(name, QByteArray("x"));
            if (ts && !skipped)
                ++expected;
        }
    }
    return expected;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const int expected = makeTree(dir.path());
    const DirectoryScanner scanner(QStringList{QStringLiteral("*.ts")}, QStringList{QStringLiteral("node_modules")});

    std::vector<double> times;
    for (int i = 0; i < s_runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        const QStringList files = scanner.findFilesRecursive(dir.path());
        times.push_back(timer.nsecsElapsed() / 1e6);
        if (files.size() != expected)
            std::fprintf(stderr, "found %d files, expected %d\n", int(files.size()), expected);
    }
    std::sort(times.begin(), times.end());
    std::printf("findFilesRecursive, \"*.ts\" without node_modules, %d folders of %d files, median of %d runs\n",
                s_folders, s_filesPerFolder, s_runs);
    std::printf("  %9.2f ms\n", times[times.size() / 2]);
    return 0;
}
