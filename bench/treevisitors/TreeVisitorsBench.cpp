// The walks that run while a project loads, on a tree of 100,000 concepts in
// 1,000 folders of one package: refreshTreePaths from the root (once on fresh
// nodes, once on paths already right), collecting the concepts' tree paths,
// and checking every concept path with validateTranslationId. Then the ID
// tree's sort: 10,000 siblings ordered with displayLessThan in mode 1.

#include "model/CollectNodesVisitor.h"
#include "model/ConceptNode.h"
#include "model/FolderNode.h"
#include "model/IFileLoader.h"
#include "model/NullFileLoader.h"
#include "model/PackageNode.h"
#include "model/Project.h"

#include "BenchTiming.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLocale>
#include <QStringList>

#include <algorithm>
#include <cstdio>
#include <random>
#include <vector>

namespace {

using BenchTiming::median;
using BenchTiming::elapsedMs;

// The two counts multiply to the 100,000 concepts that main uses both as the expected number of
// existing paths and as the divisor for the time per path.
constexpr int s_folders = 1000;
constexpr int s_conceptsPerFolder = 100;
constexpr int s_siblings = 10000;
constexpr int s_runs = 3;

// Creates the node in the folder's own project and names it before it joins the children.
// Returning the concrete type lets callers nest calls, a package first and then the folders inside
// it.
template <typename Node> Node* addNode(FolderNode* folder, const QString& name)
{
    auto* node = new Node(folder->project());
    node->nameProperty()->setValue(name);
    folder->children()->add(static_cast<Property*>(node));
    return node;
}

struct LoadRun {
    double refreshFreshMs;
    double refreshAgainMs;
    double collectMs;
    double validateMs;
    // Number of collected paths that validateTranslationId answered with IdExists; main compares
    // it with the number of concepts built.
    int existing;
};

// Builds a new project on each call, because the first refresh is meant to meet nodes that have
// never had a path. Building the tree happens before the timer starts and is not part of any
// figure.
LoadRun runLoad()
{
    Project project(QSharedPointer<IFileLoader>(new NullFileLoader()));
    auto* package = addNode<PackageNode>(project.folderNode(), QStringLiteral("app"));
    for (int f = 0; f < s_folders; ++f) {
        auto* folder = addNode<FolderNode>(package, QStringLiteral("group%1").arg(f));
        // The same 100 names return in every folder, so key_0_label exists 1,000 times and only
        // the whole path tells the concepts apart.
        for (int c = 0; c < s_conceptsPerFolder; ++c)
            addNode<ConceptNode>(folder, QStringLiteral("key_%1_label").arg(c));
    }

    LoadRun run{};
    QElapsedTimer timer;
    timer.start();
    project.folderNode()->refreshTreePaths(&project);
    run.refreshFreshMs = elapsedMs(timer);
    timer.restart();
    // Nothing changes in the tree between the two calls, so this one measures the walk when there
    // is no path left to correct.
    project.folderNode()->refreshTreePaths(&project);
    run.refreshAgainMs = elapsedMs(timer);

    timer.restart();
    const QList<QStringList> paths = CollectNodesVisitor(project.folderNode()).conceptTreePaths();
    run.collectMs = elapsedMs(timer);

    timer.restart();
    // Adding up the answers uses every result and gives main a number to check the run with.
    for (const QStringList& path : paths)
        run.existing += project.validateTranslationId(path) == IdExists ? 1 : 0;
    run.validateMs = elapsedMs(timer);
    return run;
}

struct SortRun {
    double firstReadMs;
    double sortMs;
};

// Takes the engine by reference so that its state moves on: each run shuffles differently, while
// the fixed seed in main repeats the same series of shuffles on every start.
SortRun runSort(std::mt19937& random)
{
    Project project(QSharedPointer<IFileLoader>(new NullFileLoader()));
    auto* package = addNode<PackageNode>(project.folderNode(), QStringLiteral("app"));
    const QStringList words = {QStringLiteral("menu"),       QStringLiteral("Menu"),  QStringLiteral("item"),
                               QStringLiteral("\u00e9cran"), QStringLiteral("label"), QStringLiteral("Error")};
    // The words rotate and the index makes each name unique: 0 gives menu0, 1 gives Menu1, 3 gives
    // écran3 and 6 gives menu6. Neighbours in sorted order thus differ by case, accent or number.
    for (int i = 0; i < s_siblings; ++i)
        addNode<ConceptNode>(package, words.at(i % words.size()) + QString::number(i));
    package->refreshTreePaths(&project);

    // A separate list of pointers, so shuffling and sorting leave the package's own children in
    // their order.
    QList<TreeNode*> nodes;
    for (int i = 0; i < package->children()->count(); ++i)
        nodes << package->children()->at(i);
    std::shuffle(nodes.begin(), nodes.end(), random);

    SortRun run{};
    QElapsedTimer timer;
    timer.start();
    // The first read attaches each display name to its sources.
    for (TreeNode* node : std::as_const(nodes))
        static_cast<ConceptNode*>(node)->displayName();
    run.firstReadMs = elapsedMs(timer);
    // Restarted here so that the sort is not charged for the first reads above.
    timer.restart();
    std::sort(nodes.begin(), nodes.end(),
              [](const TreeNode* a, const TreeNode* b) { return a->displayLessThan(b, 1); });
    run.sortMs = elapsedMs(timer);
    return run;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // Set before any project exists, so code that asks for the default locale gets the same answer
    // on every machine.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    std::mt19937 random(20261215);

    std::vector<double> fresh, again, collect, validate, firstRead, sorting;
    for (int i = 0; i < s_runs; ++i) {
        const LoadRun load = runLoad();
        // A mismatch is only reported; the times of that run still enter the medians.
        if (load.existing != s_folders * s_conceptsPerFolder)
            std::fprintf(stderr, "only %d paths found existing\n", load.existing);
        fresh.push_back(load.refreshFreshMs);
        again.push_back(load.refreshAgainMs);
        collect.push_back(load.collectMs);
        validate.push_back(load.validateMs);
        const SortRun sort = runSort(random);
        firstRead.push_back(sort.firstReadMs);
        sorting.push_back(sort.sortMs);
    }

    const int concepts = s_folders * s_conceptsPerFolder;
    std::printf("tree visitors, %d concepts in %d folders, median of %d runs\n", concepts, s_folders, s_runs);
    std::printf("  refreshTreePaths, fresh nodes:   %9.2f ms\n", median(fresh));
    std::printf("  refreshTreePaths, paths right:   %9.2f ms\n", median(again));
    std::printf("  conceptTreePaths from the root:  %9.2f ms\n", median(collect));
    // Milliseconds times 1,000 over the number of concepts: 50 ms for 100,000 paths prints as 0.50
    // us.
    std::printf("  validateTranslationId, each:     %9.2f ms, %6.2f us per path\n", median(validate),
                median(validate) * 1e3 / concepts);
    std::printf("display order, %d siblings, mode 1\n", s_siblings);
    std::printf("  first displayName reads:         %9.2f ms\n", median(firstRead));
    std::printf("  std::sort with displayLessThan:  %9.2f ms\n", median(sorting));
    return 0;
}
