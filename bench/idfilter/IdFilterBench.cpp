// The ID views' filter and sort on a project of one package, 50 folders of
// 1,000 IDs and 10 languages with one text each; every tenth ID has one empty
// text (in a rotating language) and about 1% of the texts hold a search word.
// Over the flat list and its proxy: the first sort of all rows, then the
// untranslated filter, a case-insensitive text search in every language and
// one quick-filter keystroke, each timed from setFilter to the row count.
// Over the tree and an offscreen tree view: Alt+Right on every top row
// (expand all) and selecting every ID with the shared selection following
// into a list view.

#include "model/ConceptNode.h"
#include "model/FolderNode.h"
#include "model/Language.h"
#include "model/NullFileLoader.h"
#include "model/PackageNode.h"
#include "model/Project.h"
#include "model/Translation.h"
#include "model/TranslationPackage.h"
#include "model/TreeNodeList.h"
#include "project/ItemSelectionModel.h"
#include "ui/idtree/ConceptSortFilterProxy.h"
#include "ui/idtree/ConceptTableViewHelper.h"
#include "ui/idtree/ConceptTreeView.h"
#include "ui/idtree/ConceptTreeViewModel.h"

#include "BenchTiming.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QItemSelection>
#include <QTest>

#include <cstdio>
#include <memory>

namespace {

using BenchTiming::elapsedMs;

// Together with the two constants below this makes 50,000 IDs and 500,000 translations. The folder
// names are padded to two digits and the ID names to four, so more than 100 folders or 10,000 IDs
// in a folder would break the match between text order and number order.
constexpr int s_folders = 50;
constexpr int s_idsPerFolder = 1000;
constexpr int s_languages = 10;

// Builds the tree top down through raw nodes: each node is created on the project, named and then
// added to its parent's list. The caller must keep the returned pointer for as long as models or
// views work on the nodes.
ProjectPtr makeProject()
{
    ProjectPtr project(new Project(QSharedPointer<IFileLoader>(new NullFileLoader())));
    QStringList codes;
    for (int l = 0; l < s_languages; ++l) {
        codes << QStringLiteral("l%1").arg(l);
        auto* language = new Language(project.data());
        language->codeProperty()->setValue(codes.last());
        project->languages()->add(static_cast<Property*>(language));
    }
    // The first code, "l0", becomes the primary language; main() reads it back and passes it to
    // each filter as the source language.
    project->primaryLanguageProperty()->setValue(codes.first());
    auto* translationPackage = new TranslationPackage(project.data());
    translationPackage->nameProperty()->setValue(QStringLiteral("app"));
    project->translationPackages()->add(static_cast<Property*>(translationPackage));

    auto* package = new PackageNode(project.data());
    package->nameProperty()->setValue(QStringLiteral("app"));
    project->folderNode()->children()->add(static_cast<Property*>(package));
    // Both counters run on across folders and do not start again with each one, so the empty texts
    // and the search words rotate over the whole project.
    int id = 0;
    int text = 0;
    for (int f = 0; f < s_folders; ++f) {
        auto* folder = new FolderNode(project.data());
        folder->nameProperty()->setValue(QStringLiteral("folder%1").arg(f, 2, 10, QLatin1Char('0')));
        package->children()->add(static_cast<Property*>(folder));
        for (int i = 0; i < s_idsPerFolder; ++i, ++id) {
            auto* concept = new ConceptNode(project.data());
            concept->nameProperty()->setValue(QStringLiteral("key%1").arg(i, 4, 10, QLatin1Char('0')));
            // ID 0 lacks its text in l0, ID 10 in l1, ID 90 in l9 and ID 100 in l0 again. The
            // other IDs get -1, which equals no language index, so they are complete. That leaves
            // 5,000 of the 50,000 IDs with a gap.
            const int emptyLanguage = id % 10 == 0 ? (id / 10) % s_languages : -1;
            for (int l = 0; l < s_languages; ++l, ++text) {
                auto* translation = new Translation(project.data());
                translation->languageProperty()->setValue(codes.at(l));
                if (l != emptyLanguage) {
                    // With ten languages, text is 10 * id + l, so the remainder 7 falls on
                    // language l7 of every tenth ID. Where that same text is the one left empty
                    // (IDs 70, 170 and so on) no word is written, which leaves 4,500 IDs with a
                    // hit. Changing s_languages shifts this pattern.
                    const QString pattern = text % 100 == 7 ? QStringLiteral("Some Needle text %1")
                                                            : QStringLiteral("some text %1");
                    translation->textProperty()->setValue(pattern.arg(id));
                }
                // A translation whose text was skipped is added all the same, so each ID has ten
                // translation objects and the gap is an unset text, not an absent entry.
                concept->translationsProperty()->add(static_cast<Property*>(translation));
            }
            folder->children()->add(static_cast<Property*>(concept));
        }
    }
    // The loops set names but no tree paths, so one pass over the finished tree does it for all
    // nodes. It has to come after the last add.
    project->folderNode()->refreshTreePaths(project.data());
    return project;
}

// Counts the rows under parent at every depth by calling itself for each row, following column 0
// only. A folder with 1,000 IDs adds 1,001 to the total: itself and its rows.
int countRows(const QAbstractItemModel& model, const QModelIndex& parent = QModelIndex())
{
    int rows = model.rowCount(parent);
    int total = rows;
    for (int row = 0; row < rows; ++row)
        total += countRows(model, model.index(row, 0, parent));
    return total;
}

// Reads the row count before the clock, so work that the proxy puts off until its rows are asked
// for is part of the figure.
void timeFilter(const char* name, ConceptSortFilterProxy& proxy, const FilterOptions& filter, const QString& source)
{
    QElapsedTimer timer;
    timer.start();
    proxy.setFilter(filter, source, false);
    const int rows = proxy.rowCount();
    std::printf("  %-42s %9.2f ms, %d rows kept\n", name, elapsedMs(timer), rows);
}

} // namespace

int main(int argc, char** argv)
{
    // Must come before the QApplication, which picks its platform plugin when it is constructed. A
    // platform already set in the environment is overridden.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Declared before the models, the selection and the views, so it is released after them.
    const ProjectPtr project = makeProject();
    const QString source = project->primaryLanguageProperty()->value();
    std::printf("ID filter and views, one package, %d folders of %d IDs, %d languages\n", s_folders, s_idsPerFolder,
                s_languages);

    {
        // The model keeps working with the spec whose address it gets, and the proxy with the
        // model, so the order of declaration matters: they are destroyed in reverse. The block
        // ends before the views exist, so this list adds nothing to their timings.
        ConceptTableViewHelper listSpec(project);
        ConceptTreeViewModel listModel(project->folderNode(), &listSpec);
        ConceptSortFilterProxy proxy(nullptr, nullptr);
        proxy.setSourceModel(&listModel);
        // Started after the source model is set, so building the list is not part of the sort's
        // figure.
        QElapsedTimer timer;
        timer.start();
        proxy.sort(0, Qt::AscendingOrder);
        const int rows = proxy.rowCount();
        std::printf("  %-42s %9.2f ms, %d rows\n", "first sort of the flat list", elapsedMs(timer), rows);

        FilterOptions untranslated;
        untranslated.translationState = 1;
        untranslated.translationScope = 11;
        // All the filters run on the same proxy one after the other, so each figure is the change
        // from the previous filter's result, not from the full list. Reordering these calls
        // changes what they measure.
        timeFilter("untranslated filter", proxy, untranslated, source);
        FilterOptions search;
        // The texts hold "Needle" with a capital, and only in language l7, so a hit needs both a
        // comparison that ignores case and a search beyond the source language l0.
        search.translationText = QStringLiteral("needle");
        timeFilter("text search, any case, all languages", proxy, search, source);
        FilterOptions keystroke;
        // Ten names in each folder contain this, key0120 to key0129, which makes 500 of the 50,000
        // IDs.
        keystroke.idText = QStringLiteral("key012");
        timeFilter("quick-filter keystroke (ID text)", proxy, keystroke, source);
        timeFilter("back to the default filter", proxy, FilterOptions(), source);
    }

    // Both views get this one object, which is how a selection made in the tree reaches the list.
    // It is declared before them and so outlives them.
    ItemSelectionModel selection;
    selection.setProject(project.data());
    ConceptTreeView tree(nullptr, &selection, nullptr, ConceptTreeView::TreeMode);
    ConceptTreeView list(nullptr, &selection, nullptr, ConceptTreeView::ListMode);
    tree.resize(400, 800);
    QElapsedTimer timer;
    timer.start();
    tree.projectChanged(project);
    list.projectChanged(project);
    std::printf("  %-42s %9.2f ms\n", "both views given the project", elapsedMs(timer));
    tree.show();
    tree.activateWindow();
    // The key press below goes to a focused tree in an active window. If activation times out, the
    // run only says so and carries on.
    if (!QTest::qWaitForWindowActive(&tree))
        std::printf("  (the tree view did not become active)\n");

    // The range needs at least one top row; with none, both corners would be invalid indexes.
    QItemSelection topRows(tree.model()->index(0, 0), tree.model()->index(tree.model()->rowCount() - 1, 0));
    tree.selectionModel()->select(topRows, QItemSelectionModel::ClearAndSelect);
    tree.setFocus();
    // Restarted after the rows are selected and the focus is set, so only the handling of the key
    // is timed.
    timer.restart();
    QTest::keyClick(&tree, Qt::Key_Right, Qt::AltModifier);
    std::printf("  %-42s %9.2f ms, %d rows shown\n", "Alt+Right on the 50 folders", elapsedMs(timer),
                countRows(*tree.model()));
    // Work that the key press left in the event queue, such as layout and painting, is timed apart
    // from the key itself.
    timer.restart();
    QApplication::processEvents();
    std::printf("  %-42s %9.2f ms\n", "  the next pass of the event loop", elapsedMs(timer));

    // A selection range can only span rows of one parent, so each folder contributes its own: 50
    // ranges of 1,000 rows, not 50,000 single entries. They are collected before the clock starts.
    QItemSelection ids;
    for (int row = 0; row < tree.model()->rowCount(); ++row) {
        const QModelIndex folder = tree.model()->index(row, 0);
        const int last = tree.model()->rowCount(folder) - 1;
        ids.select(tree.model()->index(0, 0, folder), tree.model()->index(last, 0, folder));
    }
    timer.restart();
    // ClearAndSelect drops the folders selected earlier, so that only IDs are counted. The list's
    // count reaches 50,000 only if the selection has travelled through the shared model into the
    // other view.
    tree.selectionModel()->select(ids, QItemSelectionModel::ClearAndSelect);
    std::printf("  %-42s %9.2f ms, %d shared, %d in the list\n", "selecting every ID in the tree", elapsedMs(timer),
                int(selection.selection().size()), int(list.selectionModel()->selectedRows().size()));
    timer.restart();
    QApplication::processEvents();
    std::printf("  %-42s %9.2f ms\n", "  the next pass of the event loop", elapsedMs(timer));
    return 0;
}
