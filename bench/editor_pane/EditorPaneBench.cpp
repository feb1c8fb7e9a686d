// The translation editor pane on a large selection, offscreen: 50,000 IDs in
// five languages. Times selecting all of them (40 blocks, the search walk over
// 250,000 translations), ten scrolls to the end (20 more blocks each), a switch
// to a selection of 5,000 other IDs (blocks reused), and a findNext whose hit
// lies in the 70th selected ID.

#include "model/ConceptNode.h"
#include "model/Language.h"
#include "model/NullFileLoader.h"
#include "model/PackageNode.h"
#include "model/Project.h"
#include "model/Translation.h"
#include "model/TreeNodeList.h"
#include "project/ItemSelectionModel.h"
#include "property/GUndoStack.h"
#include "property/PropertyValues.h"
#include "ui/mainwindow/QuickSearchWidget.h"
#include "ui/mainwindow/TranslationEditor.h"

#include "BenchTiming.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QScrollArea>
#include <QScrollBar>

#include <cstdio>

namespace {

using BenchTiming::elapsedMs;

// The concept names pad their number to five digits, which is enough up to 99,999.
constexpr int s_ids = 50000;

} // namespace

int main(int argc, char** argv)
{
    // The platform plugin is chosen when QApplication is constructed, so the variable has to be
    // set before that. A value from the environment wins, which lets the pane be watched on a real
    // screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList codes = {"en-US", "de-DE", "fr-FR", "es-ES", "it-IT"};
    ProjectPtr project(new Project(QSharedPointer<IFileLoader>(new NullFileLoader())));
    for (const QString& code : codes) {
        auto* language = new Language(project.data());
        language->codeProperty()->setValue(code);
        project->languages()->add(static_cast<Property*>(language));
    }
    project->primaryLanguageProperty()->setValue(codes.first());
    auto* package = new PackageNode(project.data());
    package->nameProperty()->setValue(QStringLiteral("app"));
    project->folderNode()->children()->add(static_cast<Property*>(package));
    // Holds the concepts in creation order, so position i is the ID with number i. The later slice
    // and the search text both rely on this.
    QList<TreeNode*> all;
    for (int i = 0; i < s_ids; ++i) {
        auto* concept = new ConceptNode(project.data());
        concept->nameProperty()->setValue(QStringLiteral("key%1").arg(i, 5, 10, QLatin1Char('0')));
        for (const QString& code : codes) {
            auto* translation = new Translation(project.data());
            translation->languageProperty()->setValue(code);
            // Number and language together make each text unique, so a search for one full text
            // has a single hit.
            translation->textProperty()->setValue(QStringLiteral("Text %1 in %2").arg(i).arg(code));
            concept->translationsProperty()->add(static_cast<Property*>(translation));
        }
        package->children()->add(static_cast<Property*>(concept));
        all << concept;
    }
    // Called once, after the whole tree is built, rather than for each added node.
    project->folderNode()->refreshTreePaths(project.data());

    // The selection model alone, without the pane: its share of a selection.
    {
        // Lives in a block of its own, so it is gone before the model that the pane uses is
        // created.
        ItemSelectionModel bare;
        bare.setProject(project.data());
        QElapsedTimer bareTimer;
        bareTimer.start();
        bare.setSelection(all);
        const double selectMs = elapsedMs(bareTimer);
        bareTimer.restart();
        const int concepts = int(bare.selectedConcepts().size());
        std::printf("  (selection model alone: setSelection %.1f ms, selectedConcepts of %d %.1f ms)\n", selectMs,
                    concepts, elapsedMs(bareTimer));
        // Empties the selection and the project's undo stack, so that nothing from this trial
        // carries over into the pane's figures.
        bare.setSelection({});
        project->undoStack()->clear();
    }

    // Declared before the window so that it is destroyed after it: the pane, a child of the
    // window, keeps working with this model until then.
    ItemSelectionModel selection;
    selection.setProject(project.data());
    QWidget window;
    auto* pane = new TranslationEditor(&window, &selection);
    pane->setProject(project);
    window.resize(800, 900);
    window.show();
    // Handles the events of showing the empty window now, so they don't count in the first figure.
    QCoreApplication::processEvents();

    QElapsedTimer timer;
    timer.start();
    selection.setSelection(all);
    // Part of the timed span, so work that the selection change puts in the event queue is
    // measured too.
    QCoreApplication::processEvents();
    std::printf("editor pane, %d IDs x %d languages\n", s_ids, int(codes.size()));
    std::printf("  select all (%d blocks):              %8.1f ms\n", int(pane->conceptWidgets().size()), elapsedMs(timer));

    double worstScroll = 0;
    double totalScroll = 0;
    for (int i = 0; i < 10; ++i) {
        QScrollBar* bar = pane->scrollArea()->verticalScrollBar();
        timer.restart();
        // The maximum is read anew in each round because added blocks make the content taller.
        // Setting a scroll bar to the value it already has signals nothing, so a round loads more
        // only if the end has moved since the last one. With 40 blocks at first and 20 more per
        // scroll, ten rounds lead to 240.
        bar->setValue(bar->maximum());
        QCoreApplication::processEvents();
        const double ms = elapsedMs(timer);
        worstScroll = qMax(worstScroll, ms);
        totalScroll += ms;
    }
    std::printf("  ten scrolls to the end (%d blocks):  %8.1f ms each on average, %.1f ms at most\n",
                int(pane->conceptWidgets().size()), totalScroll / 10, worstScroll);

    timer.restart();
    // Takes key20000 to key24999, far behind the blocks that the scrolls have reached.
    selection.setSelection(all.mid(20000, 5000));
    QCoreApplication::processEvents();
    std::printf("  switch to 5,000 other IDs (%d blocks): %8.1f ms\n", int(pane->conceptWidgets().size()),
                elapsedMs(timer));

    // Number 20069 is at position 69 of the slice starting at 20000, hence the 70th ID, past the
    // 40 blocks a selection begins with. Moving the slice means changing this text too. The search
    // is set up before the timer restarts, so only findNext and the events it causes are timed.
    pane->quickSearch()->showSearch(QStringLiteral("Text 20069 in de-DE"));
    timer.restart();
    pane->findNext();
    QCoreApplication::processEvents();
    std::printf("  findNext to the 70th ID (%d blocks):  %8.1f ms\n", int(pane->conceptWidgets().size()),
                elapsedMs(timer));
    return 0;
}
