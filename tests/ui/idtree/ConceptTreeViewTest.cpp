/*
 * Runs the tree view and the list view against small projects built in memory and checks rows,
 * order, selection, editing, clipboard, drops, hints and menus. A test usually builds a project,
 * hands it to Views, acts on one view or on the shared selection, and then reads the other view
 * and the selection model. Rows are reached through each view's proxy, so nodes have to be mapped
 * both ways between source and proxy. Sorting, drops and modal menus finish in the event loop,
 * which is why many tests run a pass of it before they look. Tests that need focus or key events
 * call show() first.
 */
#include "ui/idtree/ConceptTreeView.h"

#include "ui/idtree/ConceptSortFilterProxy.h"
#include "ui/idtree/ConceptTreeViewModel.h"

#include "core/WorkPulse.h"
#include "project/ItemSelectionModel.h"
#include "project/TreeManipulator.h"
#include "property/BulkOperation.h"
#include "property/ChangeManager.h"
#include "property/GUndoStack.h"
#include "property/PropertyValues.h"
#include "support/QtPrinters.h"

#include "IdTreeTestSupport.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>

using namespace IdTreeTestSupport;

namespace {

// Reads one level only, in the order of the model given; pass a view's model() to get the sorted
// and filtered rows.
QStringList rowTexts(const QAbstractItemModel* model, const QModelIndex& parent = QModelIndex())
{
    QStringList texts;
    for (int row = 0; row < model->rowCount(parent); ++row)
        texts << model->index(row, 0, parent).data().toString();
    return texts;
}

QStringList names(const QList<TreeNode*>& nodes)
{
    QStringList result;
    for (const TreeNode* node : nodes)
        result << node->name();
    return result;
}

// The nodes of a view's selected rows.
QList<TreeNode*> selectedNodes(ConceptTreeView& view)
{
    // The order is that of the selection, not of the rows: a row clicked later comes later. The
    // selected indexes belong to the proxy, so they are mapped to the source before the tree model
    // can name their node.
    QList<TreeNode*> nodes;
    for (const QModelIndex& index : view.selectionModel()->selectedIndexes())
        nodes << dynamic_cast<TreeNode*>(view.treeModel()->propertyForIndex(view.proxy()->mapToSource(index)));
    return nodes;
}

// Whether an in-place editor is open on one of the view's rows.
bool isEditing(ConceptTreeView* view)
{
    // Editors are children of the viewport. A closed one may stay there hidden until its deferred
    // deletion, so finding a line edit is not enough and it must be visible.
    const QList<QLineEdit*> editors = view->viewport()->findChildren<QLineEdit*>();
    return std::any_of(editors.cbegin(), editors.cend(), [](const QLineEdit* editor) { return editor->isVisible(); });
}

// A window with the panel's two views over one shared selection, and a line
// edit to take the focus away from them.
struct Views {
    explicit Views(const ProjectPtr& project)
    {
        // The selection has to know the project before the views take it, because taking a project
        // already selects a first row.
        selection.setProject(project.data());
        auto* layout = new QVBoxLayout(&window);
        tree = new ConceptTreeView(&window, &selection, &xref, ConceptTreeView::TreeMode);
        list = new ConceptTreeView(&window, &selection, &xref, ConceptTreeView::ListMode);
        other = new QLineEdit(&window);
        layout->addWidget(tree);
        layout->addWidget(list);
        layout->addWidget(other);
        window.resize(400, 600);
        // The tree goes first and selects its top row. When that is a folder, the list has no row
        // for it and leaves the shared selection as it is.
        tree->projectChanged(project);
        list->projectChanged(project);
    }

    void show()
    {
        // Key events and focusWidget() depend on an active window, and the click tests need rows
        // that are laid out. Tests that only read models and selections can skip this.
        window.show();
        window.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
    }

    QModelIndex indexOf(ConceptTreeView* view, TreeNode* node) const
    {
        // The result is a proxy index, invalid when the view's filter hides the node or the list
        // has no row for it. Ask again after rows were added, removed or sorted instead of keeping
        // an old index.
        return view->proxy()->mapFromSource(view->treeModel()->indexForProperty(node));
    }

    // The views hold pointers to xref and selection, so these come before the window, which
    // deletes the views as its children.
    FakeXrefCheck xref;
    ItemSelectionModel selection;
    QWidget window;
    ConceptTreeView* tree = nullptr;
    ConceptTreeView* list = nullptr;
    QLineEdit* other = nullptr;
};

// app > menu > {open, close, sub > deep}, app > title: the tree's top rows
// are the package's contents.
struct MenuProject {
    // withTitle adds a second top row, which stops the tree from expanding menu on load. Without
    // addRemoveRename the format keeps its IDs fixed.
    MenuProject(bool withTitle = false, bool addRemoveRename = true)
        : p(QStringLiteral("json"), addRemoveRename)
    {
        app = p.addPackage(QStringLiteral("app"));
        menu = p.addFolder(app, QStringLiteral("menu"));
        // open is added before close on purpose: the views must show close, open, sub, while the
        // nodes keep the order in which they were added.
        open = p.addConcept(menu, QStringLiteral("open"));
        close = p.addConcept(menu, QStringLiteral("close"));
        sub = p.addFolder(menu, QStringLiteral("sub"));
        deep = p.addConcept(sub, QStringLiteral("deep"));
        if (withTitle)
            title = p.addConcept(app, QStringLiteral("title"));
    }

    IdTreeProject p;
    PackageNode* app;
    FolderNode* menu;
    ConceptNode* open;
    ConceptNode* close;
    FolderNode* sub;
    ConceptNode* deep;
    ConceptNode* title = nullptr;
};

class ConceptTreeViewTest : public ::testing::Test
{
protected:
    // The change manager is one instance for the whole process, so state from an earlier test must
    // not reach the next.
    void SetUp() override { ChangeManager::instance()->reset(); }
};

} // namespace

TEST_F(ConceptTreeViewTest, LoadingSelectsTheFirstTreeRowOnly)
{
    MenuProject m;
    Views v(m.p.project);
    EXPECT_EQ(rowTexts(v.tree->model()), QStringList({QStringLiteral("menu")}));
    EXPECT_TRUE(v.tree->isExpanded(v.tree->model()->index(0, 0))) << "a single top row is expanded";
    // The rows were added as open, close, sub, so this also shows that loading sorts them. deep is
    // one level further down and not read here.
    EXPECT_EQ(rowTexts(v.tree->model(), v.tree->model()->index(0, 0)),
              QStringList({QStringLiteral("close"), QStringLiteral("open"), QStringLiteral("sub")}));
    EXPECT_EQ(v.selection.selection(), QList<TreeNode*>({m.menu}));
    EXPECT_EQ(names(selectedNodes(*v.tree)), QStringList({QStringLiteral("menu")}));
    EXPECT_TRUE(v.list->selectionModel()->selectedIndexes().isEmpty()) << "the list shows no folders";

    // With title beside menu there are two top rows; the first is still selected, but neither is
    // opened.
    MenuProject two(true);
    Views w(two.p.project);
    EXPECT_FALSE(w.tree->isExpanded(w.tree->model()->index(0, 0))) << "two top rows stay collapsed";
    EXPECT_EQ(w.selection.selection(), QList<TreeNode*>({two.menu}));
}

// app > screen > 120 IDs added in reverse order, so the first sort reorders
// every row.
struct LongFolderProject {
    LongFolderProject()
    {
        app = p.addPackage(QStringLiteral("app"));
        screen = p.addFolder(app, QStringLiteral("screen"));
        // Three padded digits make text order equal number order; without them id10 would come
        // before id2. id119 is added first and id000 last, the exact reverse of the sorted rows.
        for (int i = 119; i >= 0; --i)
            p.addConcept(screen, QStringLiteral("id%1").arg(i, 3, 10, QLatin1Char('0')));
    }

    IdTreeProject p;
    PackageNode* app;
    FolderNode* screen;
};

// The view as the progress dialog keeps it while the window takes a large
// project: every beat of the work repaints it and handles what is queued.
TEST_F(ConceptTreeViewTest, TakingAProjectRepaintsWhileItFillsAndEndsAsAQuietTake)
{
    LongFolderProject m;
    // Taken without a pulse, these views are the reference for the rows the disturbed ones must
    // end with.
    Views quiet(m.p.project);
    for (const int mode : {ConceptTreeView::TreeMode, ConceptTreeView::ListMode}) {
        SCOPED_TRACE(mode == ConceptTreeView::TreeMode ? "tree" : "list");
        FakeXrefCheck xref;
        ItemSelectionModel selection;
        selection.setProject(m.p.project.data());
        QWidget window;
        auto* view = new ConceptTreeView(&window, &selection, &xref, mode);
        (new QVBoxLayout(&window))->addWidget(view);
        window.resize(300, 400);
        window.show();
        int beats = 0;
        QStringList hints;
        {
            // The inner scope ends the pulse right after the take, so the checks below run without
            // its callback.
            const WorkPulse pulse(
                [&] {
                    ++beats;
                    hints << view->emptyViewHint();
                    // repaint() paints at once, where update() would only queue it. The view is
                    // therefore painted while its model is still half filled, which is the state
                    // this test is after.
                    view->viewport()->repaint();
                    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
                },
                0);
            view->projectChanged(m.p.project);
        }
        // A lower bound that holds in both modes: 120 beats for the rows built and 120 for their
        // sort keys make 240. The tree has one row more, for screen.
        EXPECT_GE(beats, 2 * 120) << "building the rows and preparing their sort beat row by row";
        // An empty string is the normal answer while rows are being built, so whatever remains
        // after this is a hint that showed too early.
        hints.removeAll(QString());
        EXPECT_EQ(hints, QStringList()) << "no empty-project hint while the rows are built";

        const ConceptTreeView* reference = mode == ConceptTreeView::TreeMode ? quiet.tree : quiet.list;
        EXPECT_EQ(rowTexts(view->model()), rowTexts(reference->model()));
        if (mode == ConceptTreeView::TreeMode) {
            const QModelIndex first = view->model()->index(0, 0);
            EXPECT_TRUE(view->isExpanded(first));
            const QStringList rows = rowTexts(view->model(), first);
            EXPECT_EQ(rows, rowTexts(reference->model(), reference->model()->index(0, 0)));
            EXPECT_EQ(rows.value(0), QStringLiteral("id000"));
            EXPECT_EQ(selection.selection(), QList<TreeNode*>({m.screen}));
        } else {
            // endsWith, because a list row may carry the way to the ID in front of its name.
            EXPECT_TRUE(rowTexts(view->model()).value(0).endsWith(QStringLiteral("id000")));
            FilterOptions filter;
            // Matches id110 to id119, ten rows. id011 does not match, since its "id" is followed
            // by 0.
            filter.idText = QStringLiteral("id11");
            view->setFilter(filter);
            EXPECT_EQ(rowTexts(view->model()).size(), 10) << "the list filters as before";
        }
    }
}

// A pulse that throws (a cancel) while the rows are built, their names
// watched or their sort prepared leaves the view empty and whole; the next
// take fills it.
TEST_F(ConceptTreeViewTest, ACancelledTakeLeavesTheViewEmptyAndReady)
{
    LongFolderProject m;
    // Each throwAt lands on the 40th beat of its phase. The tree builds 121 rows, screen and its
    // 120 IDs, so beat 161 falls into the watching and beat 283 into the sort. The list has no row
    // for screen and builds 120, which puts its sort case at beat 282.
    const struct {
        const char* name;
        int mode;
        int throwAt;
    } cases[] = {
        // Beats: one per row built, one per node the sort trigger watches
        // (122), one per row whose sort key is prepared.
        {"tree, building the rows", ConceptTreeView::TreeMode, 40},
        {"tree, watching the names", ConceptTreeView::TreeMode, 121 + 40},
        {"tree, preparing the sort", ConceptTreeView::TreeMode, 121 + 122 + 40},
        {"list, building the rows", ConceptTreeView::ListMode, 40},
        {"list, preparing the sort", ConceptTreeView::ListMode, 120 + 122 + 40},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FakeXrefCheck xref;
        ItemSelectionModel selection;
        selection.setProject(m.p.project.data());
        ConceptTreeView view(nullptr, &selection, &xref, c.mode);
        view.resize(300, 400);
        view.show();
        int beats = 0;
        {
            const WorkPulse pulse(
                [&] {
                    // The equality makes the pulse throw once, at the chosen beat, and not before
                    // it.
                    if (++beats == c.throwAt)
                        throw WorkPulse::Cancelled();
                },
                0);
            EXPECT_THROW(view.projectChanged(m.p.project), WorkPulse::Cancelled);
        }
        // Nothing half built may stay behind: the proxy shows no rows and the source model is
        // gone. The repaint that follows checks that the view can paint in this state.
        EXPECT_EQ(view.model()->rowCount(), 0);
        EXPECT_EQ(view.treeModel(), nullptr);
        view.viewport()->repaint();

        // The pulse went out of scope above, so this take runs to its end on the same view.
        view.projectChanged(m.p.project);
        // In the tree the IDs sit below the single top row; in the list they are top rows
        // themselves, whose parent is the invalid index.
        const QModelIndex top = c.mode == ConceptTreeView::TreeMode ? view.model()->index(0, 0) : QModelIndex();
        EXPECT_EQ(view.model()->rowCount(top), 120);
        EXPECT_TRUE(view.model()->index(0, 0, top).data().toString().endsWith(QStringLiteral("id000")));
    }
}

TEST_F(ConceptTreeViewTest, SelectionTravelsBetweenViewsWithoutEcho)
{
    MenuProject m;
    Views v(m.p.project);
    v.show();
    // Created after loading, so the selection of menu made by the load is not counted.
    QSignalSpy changes(&v.selection, &ItemSelectionModel::selectionChanged);
    const int steps = m.p.project->undoStack()->count();

    const QModelIndex close = v.indexOf(v.tree, m.close);
    const QModelIndex open = v.indexOf(v.tree, m.open);
    // Control adds to the selection, so menu, selected since loading, stays in front and the
    // clicked IDs follow in click order: menu, close, open.
    QTest::mouseClick(v.tree->viewport(), Qt::LeftButton, Qt::ControlModifier, v.tree->visualRect(close).center());
    QTest::mouseClick(v.tree->viewport(), Qt::LeftButton, Qt::ControlModifier, v.tree->visualRect(open).center());
    EXPECT_EQ(names(v.selection.selection()),
              QStringList({QStringLiteral("menu"), QStringLiteral("close"), QStringLiteral("open")}));
    EXPECT_EQ(changes.size(), 2) << "one push per click, none echoed back";
    EXPECT_LE(m.p.project->undoStack()->count(), steps + 1) << "a run of selection changes is one step";
    // The list follows with the two IDs but has no row for menu.
    EXPECT_EQ(names(selectedNodes(*v.list)), QStringList({QStringLiteral("close"), QStringLiteral("open")}));
    EXPECT_EQ(names(selectedNodes(*v.tree)),
              QStringList({QStringLiteral("menu"), QStringLiteral("close"), QStringLiteral("open")}));

    // From the shared model: one collapsed ID opens its way and becomes current.
    v.tree->collapseAll();
    v.selection.setSelection({m.deep});
    // The third change is the call itself. Both views select deep in response, and neither may
    // push that back as a fourth.
    EXPECT_EQ(changes.size(), 3);
    const QModelIndex deep = v.indexOf(v.tree, m.deep);
    // deep's parent is sub and the one above it menu; both were collapsed and both must open for
    // deep to be seen.
    EXPECT_TRUE(v.tree->isExpanded(deep.parent()));
    EXPECT_TRUE(v.tree->isExpanded(deep.parent().parent()));
    EXPECT_EQ(v.tree->currentIndex(), deep);
    EXPECT_EQ(v.list->currentIndex(), v.indexOf(v.list, m.deep));

    // Not while an editor is open.
    v.tree->collapseAll();
    // Making another row current would end the editing, so a view with an open editor must not
    // jump to the new selection. sub staying collapsed shows that it did not.
    v.tree->edit(v.indexOf(v.tree, m.menu));
    ASSERT_TRUE(isEditing(v.tree));
    v.selection.setSelection({m.deep});
    EXPECT_FALSE(v.tree->isExpanded(v.indexOf(v.tree, m.sub)));
}

// Replacing a selection of hundreds of scattered rows by other scattered
// rows, as the view's selection model does it in two steps, is still one
// change of the shared selection, with no empty one in between, and the
// other view follows.
TEST_F(ConceptTreeViewTest, ReplacingManyScatteredRowsIsOneSelectionChange)
{
    IdTreeProject p;
    PackageNode* app = p.addPackage(QStringLiteral("app"));
    FolderNode* screen = p.addFolder(app, QStringLiteral("screen"));
    // Alternating rows never touch, so 200 selected rows are 200 separate ranges instead of one
    // long one.
    QList<TreeNode*> even;
    QList<TreeNode*> odd;
    for (int i = 0; i < 400; ++i)
        (i % 2 ? odd : even) << p.addConcept(screen, QStringLiteral("id%1").arg(i, 3, 10, QLatin1Char('0')));
    Views v(p.project);
    v.show();
    v.selection.setSelection(even);
    ASSERT_EQ(selectedNodes(*v.tree).size(), 200);
    QSignalSpy changes(&v.selection, &ItemSelectionModel::selectionChanged);

    QItemSelection rows;
    // Both corners are the same index, which makes each node a range of its own.
    for (TreeNode* node : odd)
        rows.select(v.indexOf(v.tree, node), v.indexOf(v.tree, node));
    // ClearAndSelect drops the even rows and takes the odd ones. Passing the cleared state on
    // would empty the selection in the other view and count as a second change.
    v.tree->selectionModel()->select(rows, QItemSelectionModel::ClearAndSelect);
    ASSERT_EQ(changes.size(), 1);
    // The signal's second argument carries the new selection, compared here in row order as well
    // as in content.
    EXPECT_EQ(changes.first().at(1).value<QList<TreeNode*>>(), odd);
    EXPECT_EQ(selectedNodes(*v.list), odd);
}

// The selection follows the filter: an ID it hides leaves the selection and
// does not come back when the filter goes; a folder the list does not show
// gives way to the IDs below it that the list shows.
TEST_F(ConceptTreeViewTest, FilterTakesTheIdsItHidesOutOfTheSelection)
{
    MenuProject m(true);
    Views v(m.p.project);
    v.selection.setSelection({m.open, m.title});
    ASSERT_EQ(selectedNodes(*v.list).size(), 2);

    // Hides open and keeps title. The filter is set on the list alone, yet it is the shared
    // selection that has to shrink.
    FilterOptions onlyTitle;
    onlyTitle.idText = QStringLiteral("title");
    v.list->setFilter(onlyTitle);
    EXPECT_EQ(names(selectedNodes(*v.list)), QStringList({QStringLiteral("title")}));
    EXPECT_EQ(v.selection.selection(), QList<TreeNode*>({m.title})) << "the hidden ID left the selection";
    v.list->setFilter(FilterOptions());
    EXPECT_EQ(names(selectedNodes(*v.list)), QStringList({QStringLiteral("title")}));
    EXPECT_EQ(v.selection.selection(), QList<TreeNode*>({m.title})) << "and does not come back";

    // With a folder selected the list has no selected row that could survive the filter, so its
    // first remaining row, title, takes the folder's place.
    v.selection.setSelection({m.menu});
    ASSERT_TRUE(selectedNodes(*v.list).isEmpty());
    v.list->setFilter(onlyTitle);
    EXPECT_EQ(v.selection.selection(), QList<TreeNode*>({m.title})) << "the first row when none is selected";

    FilterOptions nothing;
    nothing.idText = QStringLiteral("no such ID");
    v.selection.setSelection({m.menu});
    v.list->setFilter(nothing);
    // menu must leave the selection too; if it stayed, the IDs below it would still count as
    // selected.
    EXPECT_TRUE(v.selection.selectedConcepts().isEmpty()) << "the list shows nothing, the editor neither";
    EXPECT_EQ(v.list->filter().idText, QStringLiteral("no such ID"));

    // Every row of the tree, folders and all, then a filter: the editor
    // shows the IDs of the list, not every ID of the folders.
    v.list->setFilter(FilterOptions());
    v.show();
    // Select all reaches only rows whose parents are expanded, so everything is opened before
    // Ctrl+A.
    v.tree->expandAll();
    v.tree->setFocus();
    QTest::keyClick(v.tree, Qt::Key_A, Qt::ControlModifier);
    ASSERT_TRUE(v.selection.selection().contains(m.menu));
    FilterOptions withO;
    // "o" is in close and open but not in title or deep, so two of the four selected IDs remain
    // and all folders go.
    withO.idText = QStringLiteral("o");
    v.list->setFilter(withO);
    EXPECT_EQ(v.selection.selectedConcepts(), QList<ConceptNode*>({m.close, m.open}));
    EXPECT_EQ(names(selectedNodes(*v.list)), QStringList({QStringLiteral("close"), QStringLiteral("open")}));
    v.list->setFilter(FilterOptions());
    EXPECT_EQ(v.selection.selectedConcepts(), QList<ConceptNode*>({m.close, m.open})) << "and no folder comes back";
}

TEST_F(ConceptTreeViewTest, RenameInPlace)
{
    MenuProject m;
    Views v(m.p.project);
    v.show();
    QSignalSpy renames(v.tree, &ConceptTreeView::renameTreeNode);
    // Selecting the node makes its row current, and F2 edits the current row. The result is null
    // when no line edit took the focus, so callers check it before typing.
    const auto startEditing = [&](TreeNode* node) -> QLineEdit* {
        v.selection.setSelection({node});
        v.tree->setFocus();
        QTest::keyClick(v.tree, Qt::Key_F2);
        return qobject_cast<QLineEdit*>(QApplication::focusWidget());
    };

    QLineEdit* editor = startEditing(m.open);
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->text(), QStringLiteral("open"));
    editor->selectAll();
    QTest::keyClicks(editor, QStringLiteral("opened"));
    // By default Qt takes Tab in an editor as a wish to edit the next item. Here it must commit
    // the name and stop.
    QTest::keyClick(editor, Qt::Key_Tab);
    ASSERT_EQ(renames.size(), 1);
    EXPECT_EQ(renames.at(0).at(0).value<TreeNode*>(), m.open);
    EXPECT_EQ(renames.at(0).at(1).toString(), QStringLiteral("opened"));
    EXPECT_FALSE(isEditing(v.tree)) << "Tab opens no editor on the next row";

    // "close" is the name the node already has and QString() is empty; neither may reach the
    // signal, so its count stays at 1.
    for (const QString& typed : {QStringLiteral("close"), QString()}) {
        editor = startEditing(m.close);
        ASSERT_NE(editor, nullptr);
        editor->setText(typed);
        QTest::keyClick(editor, Qt::Key_Return);
    }
    EXPECT_EQ(renames.size(), 1) << "the same or an empty name is dropped";

    v.tree->setFocus();
    QTest::mouseDClick(v.tree->viewport(), Qt::LeftButton, {}, v.tree->visualRect(v.indexOf(v.tree, m.close)).center());
    EXPECT_FALSE(isEditing(v.tree)) << "no editing by double click";
}

TEST_F(ConceptTreeViewTest, RenamedRowMovesAfterOnePass)
{
    MenuProject m;
    Views v(m.p.project);
    // This index can be kept, because only rows below menu move.
    const QModelIndex menu = v.tree->model()->index(0, 0);
    m.close->setName(QStringLiteral("zoom"), QStringLiteral("rename id"));
    // The rename only asks for a new sort, which runs in the event loop. Then close, open, sub has
    // become open, sub, zoom.
    QCoreApplication::processEvents();
    EXPECT_EQ(rowTexts(v.tree->model(), menu),
              QStringList({QStringLiteral("open"), QStringLiteral("sub"), QStringLiteral("zoom")}));

    // A node added later is watched too.
    ConceptNode* added = m.p.addConcept(m.menu, QStringLiteral("new"));
    QCoreApplication::processEvents();
    added->setName(QStringLiteral("aaa"), QStringLiteral("rename id"));
    QCoreApplication::processEvents();
    EXPECT_EQ(rowTexts(v.tree->model(), menu).first(), QStringLiteral("aaa"));
}

TEST_F(ConceptTreeViewTest, DuplicateOnlyOneEditableNode)
{
    MenuProject m;
    Views v(m.p.project);
    v.show();
    // The selection is set first because duplicateSelectedItem takes no argument and works on what
    // is selected.
    const auto duplicateWith = [&](const QList<TreeNode*>& selection) {
        v.selection.setSelection(selection);
        v.tree->duplicateSelectedItem();
    };
    duplicateWith({m.app});
    // menu starts with open, close and sub, so a count of 3 means that neither call added
    // anything.
    duplicateWith({m.open, m.close});
    EXPECT_EQ(childNames(m.menu).size(), 3) << "nothing for a package or two nodes";

    duplicateWith({m.open});
    ASSERT_EQ(childNames(m.menu).size(), 4);
    // The copy replaces the original in the selection, which is what lets the view open an editor
    // on it.
    ASSERT_EQ(v.selection.selection().size(), 1);
    TreeNode* copy = v.selection.selection().first();
    EXPECT_NE(copy, m.open);
    EXPECT_EQ(copy->name(), QStringLiteral("open (2)"));
    EXPECT_TRUE(isEditing(v.tree)) << "the copy's name is edited at once";
    EXPECT_EQ(selectedNodes(*v.list), QList<TreeNode*>({copy}));

    MenuProject fixed(false, false);
    Views w(fixed.p.project);
    w.selection.setSelection({fixed.open});
    w.tree->duplicateSelectedItem();
    EXPECT_EQ(childNames(fixed.menu).size(), 3) << "nothing when the format keeps its IDs";
}

TEST_F(ConceptTreeViewTest, KeyboardExpandsOnlyWithFocus)
{
    IdTreeProject p;
    PackageNode* app = p.addPackage(QStringLiteral("app"));
    QList<TreeNode*> folders;
    // Three top rows keep the tree from expanding one on load, and inner gives each a second
    // level, so opening one level can be told from opening all.
    for (const char* name : {"a", "b", "c"}) {
        FolderNode* folder = p.addFolder(app, QString::fromLatin1(name));
        FolderNode* inner = p.addFolder(folder, QStringLiteral("inner"));
        p.addConcept(inner, QStringLiteral("id"));
        folders << folder;
    }
    Views v(p.project);
    v.show();
    v.selection.setSelection(folders);
    // Counts both levels in one number: 1 for each open folder and 10 for each open inner. 3 means
    // the folders alone, 33 means three folders and three inners.
    const auto expandedCount = [&] {
        int count = 0;
        for (TreeNode* folder : folders) {
            const QModelIndex index = v.indexOf(v.tree, folder);
            count += v.tree->isExpanded(index) ? 1 : 0;
            count += v.tree->isExpanded(v.tree->model()->index(0, 0, index)) ? 10 : 0;
        }
        return count;
    };
    ASSERT_EQ(expandedCount(), 0);

    v.other->setFocus();
    // The key goes to the line edit in the same window; a shortcut valid for the whole window
    // would open the folders here.
    QTest::keyClick(v.other, Qt::Key_Right, Qt::AltModifier);
    EXPECT_EQ(expandedCount(), 0) << "no shortcut without the focus";

    v.tree->setFocus();
    QTest::keyClick(v.tree, Qt::Key_Right);
    EXPECT_EQ(expandedCount(), 3) << "one level each";
    QTest::keyClick(v.tree, Qt::Key_Left);
    EXPECT_EQ(expandedCount(), 0);
    QTest::keyClick(v.tree, Qt::Key_Right, Qt::AltModifier);
    EXPECT_EQ(expandedCount(), 33) << "everything below";
    // Has to close the inner folders as well; closing only the top ones would leave 30.
    QTest::keyClick(v.tree, Qt::Key_Left, Qt::AltModifier);
    EXPECT_EQ(expandedCount(), 0);
}

TEST_F(ConceptTreeViewTest, CopyAndPaste)
{
    MenuProject m;
    m.p.addPackage(QStringLiteral("lib"));
    Views v(m.p.project);
    v.selection.setSelection({m.open});
    v.tree->copy();
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("menu.open"));

    QSignalSpy removed(v.tree, &ConceptTreeView::removeSelectedConcepts);
    // Cutting only emits the request to remove. Nothing is connected to it here, so open stays in
    // menu and the later counts still start at 3.
    v.tree->cut();
    EXPECT_EQ(removed.size(), 1);

    int boxes = 0;
    QString details;
    // Call this before paste(): the message box blocks in its own event loop, and the queued timer
    // runs inside that loop to close it. If no box appears, the timer fires on the next pass and
    // finds nothing.
    const auto closeBox = [&] {
        QTimer::singleShot(0, [&] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                ++boxes;
                details = box->informativeText();
                box->accept();
            }
        });
    };
    v.selection.setSelection({m.open, m.close});
    closeBox();
    v.tree->paste();
    // Lets the timer run out now, so that it cannot answer the box of the next step.
    QCoreApplication::processEvents();
    EXPECT_EQ(boxes, 0);
    EXPECT_EQ(childNames(m.menu).size(), 3) << "nothing with two nodes selected";

    // With no target selected, paste must explain itself instead of doing nothing, as it does for
    // two nodes.
    v.selection.clearSelection();
    closeBox();
    v.tree->paste();
    EXPECT_EQ(boxes, 1);
    EXPECT_EQ(details, QStringLiteral("Select a package or folder as target for paste\n"));

    v.tree->collapseAll();
    // The clipboard still holds the copied ID, so sub receives open after its own deep.
    v.selection.setSelection({m.sub});
    v.tree->paste();
    EXPECT_EQ(childNames(m.sub), QStringList({QStringLiteral("deep"), QStringLiteral("open")}));
    EXPECT_TRUE(v.tree->isExpanded(v.indexOf(v.tree, m.sub))) << "the receiving folder opens";
}

TEST_F(ConceptTreeViewTest, DroppedFilesAreReportedLater)
{
    MenuProject m;
    Views v(m.p.project);
    v.show();
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("locales"));
    ASSERT_TRUE(QDir().mkpath(folder));
    QSignalSpy dropped(v.tree, &ConceptTreeView::filesDropped);

    QMimeData data;
    // The folder exists and missing.json was never created; one usable entry is enough for the
    // drag to be accepted.
    data.setUrls({QUrl::fromLocalFile(folder), QUrl::fromLocalFile(dir.filePath(QStringLiteral("missing.json")))});
    const QPoint at = v.tree->viewport()->rect().center();
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(v.tree->viewport(), &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDragMoveEvent move(at + QPoint(0, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    // The event is sent by hand, so its accepted state is set here first; the view must leave it
    // as it is.
    move.setAccepted(true);
    QApplication::sendEvent(v.tree->viewport(), &move);
    EXPECT_TRUE(move.isAccepted()) << "moving over the rows changes nothing";
    QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(v.tree->viewport(), &drop);
    // sendEvent returns after the drop was handled, so a count of 0 proves that the signal comes
    // later, from the event loop.
    EXPECT_EQ(dropped.size(), 0) << "reported outside the drop";
    ASSERT_TRUE(dropped.wait(1000));
    // The missing file is left out of the report. A drag with nothing but missing files is refused
    // on entry, as checked below.
    EXPECT_EQ(dropped.at(0).at(0).toStringList(), QStringList({folder}));

    QMimeData missing;
    missing.setUrls({QUrl::fromLocalFile(dir.filePath(QStringLiteral("missing.json")))});
    QDragEnterEvent refused(at, Qt::CopyAction, &missing, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(v.tree->viewport(), &refused);
    EXPECT_FALSE(refused.isAccepted());
}

TEST_F(ConceptTreeViewTest, EmptyViewHints)
{
    ItemSelectionModel selection;
    FakeXrefCheck xref;
    ConceptTreeView noProject(nullptr, &selection, &xref, ConceptTreeView::ListMode);
    EXPECT_EQ(noProject.emptyViewHint(), QString());
    // Paints the view once without a model.
    noProject.grab();

    // The hint to drop files belongs to a project without languages; the next project has them and
    // gets the first line only.
    Views bare(makeProject(definition(QStringLiteral("json"))));
    EXPECT_EQ(bare.tree->emptyViewHint(), QStringLiteral("\n\nNo translations added yet!\nDrop your files here."));
    IdTreeProject withLanguages;
    Views languages(withLanguages.project);
    EXPECT_EQ(languages.list->emptyViewHint(), QStringLiteral("\n\nNo translations added yet!"));

    MenuProject m;
    Views v(m.p.project);
    EXPECT_EQ(v.list->emptyViewHint(), QString());
    FilterOptions unapproved;
    unapproved.approvalState = 1;
    unapproved.approvalScope = 11;
    FilterOptions approvedEverywhere;
    approvedEverywhere.approvalState = 0;
    // Approving every translation of all three IDs leaves the unapproved filter without a row,
    // while the approved one still shows rows and so needs no hint.
    for (ConceptNode* concept : {m.open, m.close, m.deep}) {
        for (int i = 0; i < concept->translationsProperty()->count(); ++i)
            concept->translationsProperty()->at(i)->approvedProperty()->setValue(true);
    }
    FilterOptions untranslated;
    untranslated.translationState = 1;
    untranslated.translationScope = 11;
    FilterOptions used;
    used.xrefState = 0;
    FilterOptions noMatch;
    noMatch.idText = QStringLiteral("no such ID");
    const struct {
        const char* name;
        FilterOptions filter;
        XrefState state;
        QString hint;
    } cases[] = {
        {"unapproved", unapproved, XrefState::Ready,
         QStringLiteral("\n\nFilter is active.\nThere are no unapproved items.")},
        {"some rows", approvedEverywhere, XrefState::Ready, QString()},
        {"scanning", used, XrefState::Scanning, QStringLiteral("\n\nScanning sources...")},
        {"other", noMatch, XrefState::Ready, QStringLiteral("\n\nFilter is active.\nNo item matches the criteria.")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Set before the filter, so the fake check already reports this state when the filter is
        // applied and the hint is asked for.
        v.xref.state = c.state;
        v.list->setFilter(c.filter);
        EXPECT_EQ(v.list->emptyViewHint(), c.hint);
    }

    // Every ID has its texts: nothing is untranslated.
    for (ConceptNode* concept : {m.open, m.close, m.deep})
        concept->translations(QStringLiteral("de")).first()->textProperty()->setValue(QStringLiteral("t"));
    // This filter waits until the texts are set; before that it would still find rows and give no
    // hint.
    v.list->setFilter(untranslated);
    EXPECT_EQ(v.list->emptyViewHint(), QStringLiteral("\n\nFilter is active.\nThere are no untranslated items."));
}

TEST_F(ConceptTreeViewTest, ContextMenuOnRowsAndBesideThem)
{
    MenuProject m;
    Views v(m.p.project);
    v.show();
    QSignalSpy removed(v.tree, &ConceptTreeView::removeSelectedConcepts);
    QSignalSpy added(v.tree, &ConceptTreeView::addConcept);
    // Runs the menu the view opens at point, triggers one entry and closes it.
    const auto runMenu = [&](const QPoint& point, const QString& entry) {
        QStringList texts;
        // Queued before the signal is emitted, because the menu blocks in its own event loop until
        // it is closed. The lambda runs inside that loop, so texts is filled by the time the emit
        // returns.
        QTimer::singleShot(0, [&] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!menu)
                return;
            for (QAction* action : menu->actions()) {
                texts << action->text();
                if (action->text() == entry)
                    action->trigger();
            }
            // trigger() alone does not close a popup, and an open one would keep the emit below
            // from returning.
            menu->close();
        });
        emit v.tree->customContextMenuRequested(point);
        return texts;
    };

    v.selection.setSelection({m.open});
    const QStringList onRow = runMenu(v.tree->visualRect(v.indexOf(v.tree, m.open)).center(), QStringLiteral("Delete"));
    EXPECT_TRUE(onRow.contains(QStringLiteral("Rename..."))) << onRow.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(removed.size(), 1);

    // Five pixels above the lower edge lies below the few rows, so the menu has only the entries
    // that need no row.
    const QStringList beside = runMenu(QPoint(5, v.tree->viewport()->height() - 5), QStringLiteral("Add translation"));
    EXPECT_EQ(beside, QStringList({QStringLiteral("Add translation"), QStringLiteral("Paste")}));
    ASSERT_EQ(added.size(), 1);
    // Without a row under the pointer there is no folder to add to, and the signal carries null.
    EXPECT_EQ(added.at(0).at(0).value<FolderNode*>(), nullptr);

    // Delete only emitted its signal, so open is still there to be duplicated and the count goes
    // from 3 to 4.
    runMenu(v.tree->visualRect(v.indexOf(v.tree, m.open)).center(), QStringLiteral("Duplicate"));
    EXPECT_EQ(childNames(m.menu).size(), 4) << "the menu's duplicate runs the view's";
    EXPECT_TRUE(isEditing(v.tree));
}

// As a reload merges: IDs come and go in bulk while one is selected. The
// selection stays, both views end in the order fresh views give, and a view
// put away is sorted when it shows again.
// A large change delivered under a progress dialog's pulse: the views
// repaint between the rows they build and sort, a cancel does not cut the
// delivery short, and they end as views that took the project afresh.
TEST_F(ConceptTreeViewTest, AMergeUnderAPulseRepaintsAndEndsAsAFreshTake)
{
    IdTreeProject p;
    Views v(p.project);
    v.show();
    // A std::function, because the lambda calls itself by name. Each row is followed by the rows
    // below it, which turns a whole tree into one list that can be compared.
    const std::function<QStringList(const QAbstractItemModel*, const QModelIndex&)> shown =
        [&](const QAbstractItemModel* model, const QModelIndex& parent) {
            QStringList rows;
            for (int row = 0; row < model->rowCount(parent); ++row) {
                const QModelIndex index = model->index(row, 0, parent);
                rows << index.data().toString() << shown(model, index);
            }
            return rows;
        };
    const auto merge = [&](const std::function<void()>& change) {
        int beats = 0;
        const WorkPulse pulse(
            [&] {
                ++beats;
                v.tree->viewport()->repaint();
                v.list->viewport()->repaint();
                QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
                // Throws on each beat, not just once, so each place that beats during the delivery
                // has to carry on after a cancel.
                throw WorkPulse::Cancelled();
            },
            0);
        // The operation ends inside this block and the pulse is still alive then, so changes
        // delivered at its end are covered by the check too.
        EXPECT_NO_THROW({
            BulkOperation operation(p.project->undoStack(), QStringLiteral("set translation files"), true);
            change();
        });
        // The pulse is still in place during this pass, so beats of work left to the event loop
        // are counted as well.
        QCoreApplication::processEvents();
        return beats;
    };
    const auto addIds = [&](FolderNode* folder, const QString& prefix, int count) {
        // Against the sort order, so that every row has to find its place.
        for (int i = count - 1; i >= 0; --i)
            p.addConcept(folder, prefix + QStringLiteral("%1").arg(i, 3, 10, QLatin1Char('0')));
    };

    PackageNode* app = nullptr;
    // The project starts without a package, so this merge fills views that show nothing. app is
    // kept outside for the second merge.
    const int intoEmpty = merge([&] {
        app = p.addPackage(QStringLiteral("app"));
        addIds(p.addFolder(app, QStringLiteral("menu")), QStringLiteral("item"), 20);
        addIds(app, QStringLiteral("id"), 100);
    });
    EXPECT_GE(intoEmpty, 2 * 100) << "the tree's rows are built and their sort keys worked out row by row";
    {
        // The inner scope removes these views again; left alive, they would follow the next merge
        // and add their own beats to its count.
        Views fresh(p.project);
        EXPECT_EQ(shown(v.tree->model(), QModelIndex()), shown(fresh.tree->model(), QModelIndex()));
        EXPECT_EQ(shown(v.list->model(), QModelIndex()), shown(fresh.list->model(), QModelIndex()));
    }

    // The 60 new IDs sort before the 100 "id" rows already shown, so they have to be placed among
    // rows the views keep.
    const int intoShown = merge([&] { addIds(app, QStringLiteral("extra"), 60); });
    EXPECT_GE(intoShown, 2 * 60) << "new rows among shown ones too";
    Views fresh(p.project);
    EXPECT_EQ(shown(v.tree->model(), QModelIndex()), shown(fresh.tree->model(), QModelIndex()));
    EXPECT_EQ(shown(v.list->model(), QModelIndex()), shown(fresh.list->model(), QModelIndex()));
}

TEST_F(ConceptTreeViewTest, AMergeKeepsTheSelectionAndTheOrder)
{
    MenuProject m(true);
    // Mixed case and a leading "~" make the sort rule matter: an order by plain character codes
    // would differ from one that ignores case.
    for (const char* name : {"quit", "Edit", "about", "~help"})
        m.p.addConcept(m.menu, QString::fromLatin1(name));
    Views v(m.p.project);
    v.show();
    // The list is hidden while the merges arrive and must catch up when it is shown again.
    v.list->hide();
    v.selection.setSelection({m.title});
    const std::function<QStringList(const QAbstractItemModel*, const QModelIndex&)> shown =
        [&](const QAbstractItemModel* model, const QModelIndex& parent) {
            QStringList rows;
            for (int row = 0; row < model->rowCount(parent); ++row) {
                const QModelIndex index = model->index(row, 0, parent);
                rows << index.data().toString() << shown(model, index);
            }
            return rows;
        };

    {
        // Each scope is one bulk operation that ends at its brace. An added ID, one in a subfolder
        // and a removed one come together.
        BulkOperation merge(m.p.project->undoStack(), QStringLiteral("load translations"), true);
        m.p.addConcept(m.menu, QStringLiteral("Zoom"));
        m.p.addConcept(m.sub, QStringLiteral("aaa"));
        TreeManipulator(m.p.project).removeNode(m.close, false);
    }
    {
        // A second merge follows before the event loop has run, so the views meet it with work of
        // the first still queued.
        BulkOperation merge(m.p.project->undoStack(), QStringLiteral("load translations"), true);
        m.p.addConcept(m.app, QStringLiteral("banner"));
    }
    QCoreApplication::processEvents();
    // The pass before this deals with the visible tree; the one after it gives the list its chance
    // to sort.
    v.list->show();
    QCoreApplication::processEvents();

    Views fresh(m.p.project);
    EXPECT_EQ(shown(v.tree->model(), QModelIndex()), shown(fresh.tree->model(), QModelIndex()));
    EXPECT_EQ(shown(v.list->model(), QModelIndex()), shown(fresh.list->model(), QModelIndex()));
    // title was neither added nor removed, and the rows coming and going around it must not drop
    // it or select others beside it.
    EXPECT_EQ(names(v.selection.selection()), QStringList({QStringLiteral("title")}));
    EXPECT_EQ(names(selectedNodes(*v.tree)), QStringList({QStringLiteral("title")}));
    EXPECT_EQ(names(selectedNodes(*v.list)), QStringList({QStringLiteral("title")}));
}
