// The conversions between the flat and the tree shape of a project. First the
// conflict search that runs over every ID of a tree project and every loaded
// ID: 200,000 paths of four segments (package, two folders, key), one in a
// thousand also present as a three-segment ID, so a few hundred conflicts get
// sorted. Then buildTree and flattenTree on a flat project of 50,000 IDs of
// three key segments ("group12.sub3.key_7"), both with their undo steps.

#include "model/CollectNodesVisitor.h"
#include "model/ConceptNode.h"
#include "model/FolderNode.h"
#include "model/IFileLoader.h"
#include "model/NullFileLoader.h"
#include "model/PackageNode.h"
#include "model/Project.h"
#include "project/TreeManipulator.h"

#include "BenchTiming.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QList>
#include <QStringList>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

using BenchTiming::median;
using BenchTiming::elapsedMs;

// Two separate measurements share one report. The conflict search gets its paths as an argument,
// so one list and one empty project serve all its runs. Building and flattening change the
// project, so runBuild makes a new one each time and clocks the two steps separately. Every figure
// printed is a median over three runs.
constexpr int s_searchPaths = 200000;
constexpr int s_flatIds = 50000;
constexpr int s_runs = 3;

// Each group holds 100 subs and each sub 20 keys, so no full path repeats. For i = 43000 the path
// is app, group21, sub50, key_0_label, and app, group21, sub50 is added as an ID too. That happens
// for 200 values of i, each with a different prefix.
QList<QStringList> searchPaths()
{
    QList<QStringList> paths;
    paths.reserve(s_searchPaths + s_searchPaths / 1000);
    const QString package = QStringLiteral("app");
    for (int i = 0; i < s_searchPaths; ++i) {
        const QString group = QStringLiteral("group%1").arg(i / 2000);
        const QString sub = QStringLiteral("sub%1").arg((i / 20) % 100);
        paths.append(QStringList{package, group, sub, QStringLiteral("key_%1_label").arg(i % 20)});
        if (i % 1000 == 0)
            paths.append(QStringList{package, group, sub});
    }
    return paths;
}

struct BuildRun {
    double buildMs;
    double flattenMs;
    int folders;
};

// Runs both conversions on a fresh flat project. A failure is reported on stderr, but the times
// are still returned and enter the medians.
BuildRun runBuild()
{
    Project project(QSharedPointer<IFileLoader>(new NullFileLoader()));
    auto* package = new PackageNode(&project);
    package->nameProperty()->setValue(QStringLiteral("app"));
    project.folderNode()->children()->add(static_cast<Property*>(package));
    for (int i = 0; i < s_flatIds; ++i) {
        auto* concept = new ConceptNode(&project);
        // i = 12067 gives "group12.sub3.key_7". The names hold 50 groups of 50 subs with 20 keys
        // each, so they have 2,550 different prefixes to become folders.
        concept->nameProperty()->setValue(
            QStringLiteral("group%1.sub%2.key_%3").arg(i / 1000).arg((i / 20) % 50).arg(i % 20));
        package->children()->add(static_cast<Property*>(concept));
    }
    project.folderNode()->refreshTreePaths(&project);

    TreeManipulator manipulator(&project);
    BuildRun run{};
    QElapsedTimer timer;
    timer.start();
    const VerbaError error = manipulator.buildTree();
    run.buildMs = elapsedMs(timer);
    if (error.isError())
        std::fprintf(stderr, "buildTree failed: %s\n", qPrintable(error.formattedMessage()));
    // Counted between the two clocked steps: the folders exist only after buildTree, and
    // flattenTree is meant to remove them again.
    run.folders = int(CollectNodesVisitor(package).folderNodes().size()) - 1;

    timer.restart();
    manipulator.flattenTree();
    run.flattenMs = elapsedMs(timer);
    // Back in the flat shape, every ID must again be a direct child of the package, so any other
    // count means the round trip failed.
    if (package->children()->count() != s_flatIds)
        std::fprintf(stderr, "flattenTree left %d top-level nodes\n", package->children()->count());
    return run;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);

    Project searchProject(QSharedPointer<IFileLoader>(new NullFileLoader()));
    const TreeManipulator searcher(&searchProject);
    const QList<QStringList> paths = searchPaths();
    std::vector<double> search;
    int conflicts = 0;
    for (int i = 0; i < s_runs; ++i) {
        QString text;
        QElapsedTimer timer;
        timer.start();
        searcher.findConflictingIds(paths, text);
        search.push_back(elapsedMs(timer));
        // Counts lines: the breaks in the text plus one for the last line, and 0 when the text is
        // empty. The clock has already been read.
        conflicts = int(text.count(QLatin1Char('\n'))) + (text.isEmpty() ? 0 : 1);
    }

    std::vector<double> build, flatten;
    int folders = 0;
    for (int i = 0; i < s_runs; ++i) {
        const BuildRun run = runBuild();
        build.push_back(run.buildMs);
        flatten.push_back(run.flattenMs);
        folders = run.folders;
    }

    std::printf("tree building, median of %d runs\n", s_runs);
    std::printf("  findConflictingIds, %d paths (%d conflicts): %9.2f ms\n", int(paths.size()), conflicts,
                median(search));
    std::printf("  buildTree, %d flat IDs into %d folders:      %9.2f ms\n", s_flatIds, folders, median(build));
    std::printf("  flattenTree of that tree:                         %9.2f ms\n", median(flatten));
    // The sum of the two medians, not the median of the summed runs.
    std::printf("  buildTree + flattenTree:                          %9.2f ms\n", median(build) + median(flatten));
    return 0;
}
