// Selecting and filtering many IDs as the main window does it: the tree view,
// the flat list view and the editor pane over one shared selection, offscreen,
// on a project of two languages. Two shapes, each at three sizes: IDs directly
// in the package (flat keys: 12,500, 25,000, 50,000) and IDs in one folder
// (4,000, 8,000, 16,000). Each step is timed until the views and the pane have
// followed and the next pass of the event loop has run:
//   select all     Ctrl+A in the list view
//   filter         a quick-filter text that keeps about a third of the IDs, all selected
//   filter off     the default filter again
//   select in tree every ID selected in the tree view
// Each figure is the median of three runs, each on a fresh project and views.
// Goal: every step under 200 ms, growing linearly with the IDs.
//
//   bench_id_selection [--runs N] [--ids N] [--pane-filled]
// --ids runs only the shapes of that size; --pane-filled selects the first 40
// IDs before the steps, so the editor pane has made the blocks it shows at
// most before the first step (the folder shapes start so anyway, the tree
// selecting the folder), and select all measures no block making.

#include "model/ConceptNode.h"
#include "model/FolderNode.h"
#include "model/Language.h"
#include "model/NullFileLoader.h"
#include "model/PackageNode.h"
#include "model/Project.h"
#include "model/Translation.h"
#include "model/TreeNodeList.h"
#include "project/ItemSelectionModel.h"
#include "ui/idtree/ConceptTreeView.h"
#include "ui/idtree/FilterOptions.h"
#include "ui/mainwindow/TranslationEditor.h"

#include "BenchTiming.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QItemSelection>
#include <QTest>

#include <cstdio>
#include <vector>

namespace {

using BenchTiming::elapsedMs;
using BenchTiming::median;

ProjectPtr makeProject(int ids, bool inFolder)
{
    ProjectPtr project(new Project(QSharedPointer<IFileLoader>(new NullFileLoader())));
    const QStringList codes = {QStringLiteral("en"), QStringLiteral("de")};
    for (const QString& code : codes) {
        auto* language = new Language(project.data());
        language->codeProperty()->setValue(code);
        project->languages()->add(static_cast<Property*>(language));
    }
    project->primaryLanguageProperty()->setValue(codes.first());
    auto* package = new PackageNode(project.data());
    package->nameProperty()->setValue(QStringLiteral("app"));
    project->folderNode()->children()->add(static_cast<Property*>(package));
    FolderNode* parent = package;
    if (inFolder) {
        auto* folder = new FolderNode(project.data());
        folder->nameProperty()->setValue(QStringLiteral("screen"));
        package->children()->add(static_cast<Property*>(folder));
        parent = folder;
    }
    for (int i = 0; i < ids; ++i) {
        auto* concept = new ConceptNode(project.data());
        concept->nameProperty()->setValue(QStringLiteral("key%1").arg(i, 5, 10, QLatin1Char('0')));
        for (const QString& code : codes) {
            auto* translation = new Translation(project.data());
            translation->languageProperty()->setValue(code);
            translation->textProperty()->setValue(QStringLiteral("Text %1 in %2").arg(i).arg(code));
            concept->translationsProperty()->add(static_cast<Property*>(translation));
        }
        parent->children()->add(static_cast<Property*>(concept));
    }
    project->folderNode()->refreshTreePaths(project.data());
    return project;
}

void settle()
{
    QCoreApplication::processEvents();
}

struct Steps
{
    std::vector<double> selectAll, filter, filterOff, selectInTree;
    int selected = 0;
    int filteredSelection = 0;
    int treeSelection = 0;
};

void run(int ids, bool inFolder, bool paneFilled, Steps& steps)
{
    const ProjectPtr project = makeProject(ids, inFolder);
    ItemSelectionModel selection;
    selection.setProject(project.data());
    QWidget window;
    ConceptTreeView tree(&window, &selection, nullptr, ConceptTreeView::TreeMode);
    ConceptTreeView list(&window, &selection, nullptr, ConceptTreeView::ListMode);
    auto* pane = new TranslationEditor(&window, &selection);
    tree.setGeometry(0, 0, 300, 900);
    list.setGeometry(300, 0, 300, 900);
    pane->setGeometry(600, 0, 600, 900);
    tree.projectChanged(project);
    list.projectChanged(project);
    pane->setProject(project);
    window.resize(1200, 900);
    window.show();
    settle();
    if (paneFilled) {
        // The pane's first blocks are made once, whatever the number of IDs.
        auto* parent = static_cast<FolderNode*>(project->folderNode()->children()->at(0));
        if (inFolder)
            parent = static_cast<FolderNode*>(parent->children()->at(0));
        QList<TreeNode*> first;
        for (int i = 0; i < 40 && i < parent->children()->count(); ++i)
            first << parent->children()->at(i);
        selection.setSelection(first);
        settle();
    }

    QElapsedTimer timer;
    timer.start();
    list.selectAll();
    settle();
    steps.selectAll.push_back(elapsedMs(timer));
    steps.selected = int(selection.selection().size());

    FilterOptions filter;
    // "key00000" ..: the IDs with a 7 among their digits, about a third.
    filter.idText = QStringLiteral("7");
    FilterOptions lastDigit = filter;
    timer.restart();
    list.setFilter(lastDigit);
    settle();
    steps.filter.push_back(elapsedMs(timer));
    steps.filteredSelection = int(selection.selection().size());

    timer.restart();
    list.setFilter(FilterOptions());
    settle();
    steps.filterOff.push_back(elapsedMs(timer));

    // The tree's rows of IDs. A single package shows its contents as the
    // top rows, so the IDs are those rows, or the rows of the one folder.
    QAbstractItemModel* model = tree.model();
    tree.expandAll();
    settle();
    QModelIndex parent;
    while (model->rowCount(parent) == 1 && model->hasChildren(model->index(0, 0, parent)))
        parent = model->index(0, 0, parent);
    const QItemSelection all(model->index(0, 0, parent), model->index(model->rowCount(parent) - 1, 0, parent));
    timer.restart();
    tree.selectionModel()->select(all, QItemSelectionModel::ClearAndSelect);
    settle();
    steps.selectInTree.push_back(elapsedMs(timer));
    steps.treeSelection = int(selection.selection().size());
    // The teardown is not what a user waits for, but it must not outlive
    // the project.
    selection.setSelection({});
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    int runs = 3;
    int onlyIds = 0;
    bool paneFilled = false;
    const QStringList arguments = app.arguments();
    for (int i = 1; i < arguments.size(); ++i) {
        if (arguments.at(i) == QLatin1String("--runs"))
            runs = std::max(1, arguments.value(++i).toInt());
        else if (arguments.at(i) == QLatin1String("--ids"))
            onlyIds = arguments.value(++i).toInt();
        else if (arguments.at(i) == QLatin1String("--pane-filled"))
            paneFilled = true;
    }
    std::printf("ID selection and filter, tree + list + editor pane, medians of %d runs (goal: each under 200 ms, "
                "linear)\n",
                runs);
    std::printf("  %-22s %10s %10s %10s %14s\n", "IDs", "select all", "filter", "filter off", "select in tree");
    const struct
    {
        bool inFolder;
        int ids;
    } shapes[] = {{false, 12500}, {false, 25000}, {false, 50000}, {true, 4000}, {true, 8000}, {true, 16000}};
    for (const auto& shape : shapes) {
        if (onlyIds != 0 && shape.ids != onlyIds)
            continue;
        Steps steps;
        for (int r = 0; r < runs; ++r)
            run(shape.ids, shape.inFolder, paneFilled, steps);
        const QString label = QStringLiteral("%1 %2").arg(shape.ids).arg(
            shape.inFolder ? QStringLiteral("in a folder") : QStringLiteral("flat"));
        std::printf("  %-22s %8.1f ms %7.1f ms %7.1f ms %11.1f ms   (selected %d, %d filtered, %d in tree)\n",
                    qPrintable(label), median(steps.selectAll), median(steps.filter), median(steps.filterOff),
                    median(steps.selectInTree), steps.selected, steps.filteredSelection, steps.treeSelection);
        std::fflush(stdout);
    }
    return 0;
}
