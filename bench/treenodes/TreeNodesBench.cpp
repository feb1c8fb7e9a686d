// Loading fills folders in file order, which is seldom the natural order of
// the names. Measures, for 10,000 to 200,000 concepts of mixed names in one
// folder (100,000 is the reference): adding them raw in random order (each
// add searches its place in natural order and shifts the list), and then up
// to 100,000 lookups by name with FolderNode::childNode (a search that halves
// the range each step). Each size after the first shows the growth of the
// cost per operation.

#include "model/ConceptNode.h"
#include "model/FolderNode.h"
#include "model/IFileLoader.h"
#include "model/NullFileLoader.h"
#include "model/Project.h"

#include "BenchTiming.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSet>
#include <QStringList>

#include <algorithm>
#include <cstdio>
#include <random>
#include <vector>

namespace {

using BenchTiming::median;
using BenchTiming::elapsedMs;

constexpr int s_sizes[] = {10000, 50000, 100000, 200000};
constexpr int s_maxLookups = 100000;
constexpr int s_runs = 3;

// Names as translation files hold them: words with numbers, case variants,
// snake and camel case, long digit runs, hashes, and letters with accents.
QStringList mixedNames(std::mt19937& random, int count)
{
    const QStringList words = {QStringLiteral("menu"),  QStringLiteral("Menu"),   QStringLiteral("item"),
                               QStringLiteral("title"), QStringLiteral("button"), QStringLiteral("\u00e9cran"),
                               QStringLiteral("label"), QStringLiteral("Error"),  QStringLiteral("stra\u00dfe")};
    std::uniform_int_distribution<int> kind(0, 5);
    std::uniform_int_distribution<int> word(0, int(words.size()) - 1);
    std::uniform_int_distribution<int> number(0, 999999);
    std::uniform_int_distribution<quint32> bits;
    QSet<QString> seen;
    QStringList names;
    names.reserve(count);
    while (names.size() < count) {
        QString name;
        switch (kind(random)) {
        case 0:
            name = words.at(word(random)) + QString::number(number(random));
            break;
        case 1:
            name = words.at(word(random)) + QLatin1Char('_') + QString::number(number(random)) + QStringLiteral("_text");
            break;
        case 2:
            name = words.at(word(random)) + words.at(word(random)) + QString::number(number(random) % 100);
            break;
        case 3: // twenty digits and more, past 64 bits
            name = QStringLiteral("id") + QString::number(bits(random)) + QString::number(bits(random))
                + QString::number(bits(random));
            break;
        case 4:
            name = QString::number(bits(random), 16) + QString::number(bits(random), 16);
            break;
        default:
            name = QStringLiteral("item") + QString::number(number(random) % 1000).rightJustified(5, QLatin1Char('0'));
            break;
        }
        if (!seen.contains(name)) {
            seen.insert(name);
            names.append(name);
        }
    }
    return names;
}

struct Run {
    double addMs;
    double lookupMs;
    int found;
};

Run runOnce(const QStringList& names, const QStringList& lookups)
{
    Project project(QSharedPointer<IFileLoader>(new NullFileLoader()));
    FolderNode* folder = project.folderNode();
    // Nodes are made before the clock starts: the measure is the list's.
    std::vector<ConceptNode*> nodes;
    nodes.reserve(size_t(names.size()));
    for (const QString& name : names) {
        auto* node = new ConceptNode(&project);
        node->nameProperty()->setValue(name);
        nodes.push_back(node);
    }

    Run run{};
    QElapsedTimer timer;
    timer.start();
    for (ConceptNode* node : nodes)
        folder->children()->add(static_cast<Property*>(node));
    run.addMs = elapsedMs(timer);

    timer.restart();
    for (const QString& name : lookups)
        run.found += folder->childNode(name) ? 1 : 0;
    run.lookupMs = elapsedMs(timer);
    return run;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    std::printf("tree nodes: concepts of mixed names in one folder, median of %d runs\n", s_runs);
    std::printf("%9s %12s %12s   growth per operation (for the size ratio)\n", "siblings", "us per add",
                "us per find");
    double previousAdd = 0;
    double previousFind = 0;
    int previousSize = 0;
    for (int size : s_sizes) {
        std::mt19937 random(20261215);
        const QStringList names = mixedNames(random, size);
        // Every name once, shuffled, so each lookup has a hit.
        QStringList lookups = names;
        std::shuffle(lookups.begin(), lookups.end(), random);
        lookups = lookups.mid(0, s_maxLookups);

        std::vector<double> adds;
        std::vector<double> finds;
        for (int i = 0; i < s_runs; ++i) {
            const Run run = runOnce(names, lookups);
            adds.push_back(run.addMs * 1e3 / size);
            finds.push_back(run.lookupMs * 1e3 / double(lookups.size()));
            if (run.found != lookups.size())
                std::fprintf(stderr, "only %d of %d names found\n", run.found, int(lookups.size()));
        }
        const double add = median(adds);
        const double find = median(finds);
        std::printf("%9d %12.3f %12.3f", size, add, find);
        if (previousSize > 0)
            std::printf("   x%.1f: add x%.1f, find x%.1f", double(size) / previousSize, add / previousAdd,
                        find / previousFind);
        std::printf("\n");
        std::fflush(stdout);
        previousAdd = add;
        previousFind = find;
        previousSize = size;
    }
    return 0;
}
