// Loading fills folders in file order, which is seldom the natural order of
// the names. Measures, for 100,000 concepts of mixed names in one folder:
// adding them raw in random order (each add searches its place in natural
// order and shifts the list), and then 100,000 lookups by name with
// FolderNode::childNode (a search that halves the range each step).

#include "frameworks/IFileLoader.h"
#include "model/ConceptNode.h"
#include "model/FolderNode.h"
#include "model/NullFileLoader.h"
#include "model/Project.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSet>
#include <QStringList>

#include <algorithm>
#include <cstdio>
#include <random>
#include <vector>

namespace {

constexpr int s_concepts = 100000;
constexpr int s_lookups = 100000;
constexpr int s_runs = 3;

// Names as translation files hold them: words with numbers, case variants,
// snake and camel case, long digit runs, hashes, and letters with accents.
QStringList mixedNames(std::mt19937& random)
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
    names.reserve(s_concepts);
    while (names.size() < s_concepts) {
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

double elapsedMs(const QElapsedTimer& timer)
{
    return double(timer.nsecsElapsed()) / 1e6;
}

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

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    std::mt19937 random(20261215);
    const QStringList names = mixedNames(random);
    // Every name once, shuffled, so each lookup has a hit.
    QStringList lookups = names;
    std::shuffle(lookups.begin(), lookups.end(), random);
    lookups = lookups.mid(0, s_lookups);

    std::vector<Run> runs;
    for (int i = 0; i < s_runs; ++i)
        runs.push_back(runOnce(names, lookups));
    std::vector<double> adds;
    std::vector<double> finds;
    for (const Run& run : runs) {
        adds.push_back(run.addMs);
        finds.push_back(run.lookupMs);
        if (run.found != s_lookups)
            std::fprintf(stderr, "only %d of %d names found\n", run.found, s_lookups);
    }

    std::printf("tree nodes, %d concepts of mixed names in one folder, median of %d runs\n", s_concepts, s_runs);
    std::printf("  raw add, random order: %9.2f ms, %8.1f us per add\n", median(adds), median(adds) * 1e3 / s_concepts);
    std::printf("  childNode lookups:     %9.2f ms, %8.1f us per lookup (%d lookups)\n", median(finds),
                median(finds) * 1e3 / s_lookups, s_lookups);
    return 0;
}
