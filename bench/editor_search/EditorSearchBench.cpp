// The editor search and the spell-check highlighting, run by hand: 10,000 IDs
// in three languages with one hit in the very last translation, timed for the
// findNext that finds it and for a full cycle without a hit; then one
// highlightBlock over 5,000 characters of English with the system's en_US
// dictionary (Debian's hunspell-en-us; the figure is left out without it).

#include "languages/SonnetHighlighterBase.h"
#include "languages/SonnetLoader.h"
#include "model/ConceptNode.h"
#include "model/NullFileLoader.h"
#include "model/Project.h"
#include "model/Translation.h"
#include "model/TranslationIterator.h"
#include "property/PropertyValues.h"
#include "ui/mainwindow/SearchTool.h"

#include "BenchTiming.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

using BenchTiming::median;
using BenchTiming::elapsedMs;

// Fills a project in memory, lets a SearchTool walk it through a TranslationIterator for two timed
// searches per run, and then times the spell-check highlighter on one long line. The iterator is
// shared state: the searches start from its current translation, so each run has to set it back
// first. Signals from the tool and the highlighter feed plain counters, and these are printed
// beside the times to show that the searches and the spell check found what they should. The
// dictionary part comes last because a missing dictionary ends the program there, still with exit
// code 0.
constexpr int s_ids = 10000;
constexpr int s_runs = 5;

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    Project project(QSharedPointer<IFileLoader>(new NullFileLoader()));
    const QStringList languages = {QStringLiteral("en"), QStringLiteral("de"), QStringLiteral("fr")};
    QList<ConceptNode*> concepts;
    Translation* last = nullptr;
    for (int i = 0; i < s_ids; ++i) {
        auto* concept = new ConceptNode(&project);
        concept->nameProperty()->setValue(QStringLiteral("id%1").arg(i));
        for (const QString& language : languages) {
            auto* translation = new Translation(&project);
            translation->languageProperty()->setValue(language);
            translation->textProperty()->setValue(
                QStringLiteral("An ordinary sentence of text number %1 in %2, long enough to search through.")
                    .arg(i)
                    .arg(language));
            concept->translationsProperty()->add(static_cast<Property*>(translation));
            // Overwritten on each pass, so after both loops it is the French translation of
            // id9999, the last of 30,000.
            last = translation;
        }
        concepts << concept;
    }
    // Written with a capital but searched as "needle", so the hit also depends on the search
    // ignoring case.
    last->textProperty()->setValue(last->text() + QStringLiteral(" Needle."));

    TranslationIterator iterator;
    iterator.setNodes(concepts);
    iterator.setLanguages(languages);
    SearchTool tool;
    tool.setIterator(&iterator);
    // Not set back between runs: the printed figure is the total of all five runs, not the hits of
    // one.
    int hits = 0;
    QObject::connect(&tool, &SearchTool::hasMatch, &tool, [&hits] { ++hits; });

    std::vector<double> found, cycle;
    for (int run = 0; run < s_runs; ++run) {
        tool.setSearchText(QStringLiteral("needle"));
        // Without this, a later run could start where the previous search stopped and have a
        // shorter way to the hit.
        iterator.setCurrentTranslation(concepts.first()->translations(QStringLiteral("en")).first());
        QElapsedTimer timer;
        timer.start();
        tool.findNext(iterator.currentTranslation(), 0);
        found.push_back(elapsedMs(timer));

        // None of the texts contains this word, so the search can't end early at a hit.
        tool.setSearchText(QStringLiteral("haystack"));
        timer.restart();
        tool.findNext(iterator.currentTranslation(), 0);
        cycle.push_back(elapsedMs(timer));
    }
    std::printf("editor search, %d IDs x %d languages, median of %d runs\n", s_ids, int(languages.size()), s_runs);
    std::printf("  findNext to the hit in the last translation: %8.2f ms (%d hits)\n", median(found), hits);
    std::printf("  findNext around the whole list, no hit:      %8.2f ms\n", median(cycle));

    const QString aff = QStringLiteral("/usr/share/hunspell/en_US.aff");
    const QString dic = QStringLiteral("/usr/share/hunspell/en_US.dic");
    if (!QFileInfo::exists(dic)) {
        std::printf("  highlightBlock: no %s (install hunspell-en-us)\n", qPrintable(dic));
        return 0;
    }
    Sonnet::Loader::instance()->init({{QStringLiteral("en-US"), Sonnet::DictFiles(QStringLiteral("en-US"), aff, dic)}});
    QString text;
    const QString sentence = QStringLiteral("The quick brown fox jumps over the lazy dog, then it recieves a mesage. ");
    while (text.size() < 5000)
        text += sentence;
    // The sentence has 72 characters, so the loop stops at 70 copies (5,040); the cut leaves 69
    // whole ones, each with two misspelled words, and 32 characters of the next.
    text.truncate(5000);
    Sonnet::HighlighterBase highlighter(QStringLiteral("en-US"));
    int marked = 0;
    QObject::connect(&highlighter, &Sonnet::HighlighterBase::setFormat, &highlighter, [&marked] { ++marked; });
    highlighter.highlightBlock(text); // opens the dictionary
    std::vector<double> highlight;
    for (int run = 0; run < s_runs; ++run) {
        // Drops the count of the untimed call and of the run before, so the printed number belongs
        // to a single pass.
        marked = 0;
        QElapsedTimer timer;
        timer.start();
        highlighter.highlightBlock(text);
        highlight.push_back(elapsedMs(timer));
    }
    std::printf("  highlightBlock, 5,000 characters, en_US:     %8.2f ms (%d words marked)\n", median(highlight), marked);
    Sonnet::Loader::deleteInstance();
    return 0;
}
