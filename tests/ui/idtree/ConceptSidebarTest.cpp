/*
 * Tests the side panel that shows the IDs of a project as a tree or as a filtered list. The tests
 * work its buttons, menu and quick filter, then read the result from currentFilter(),
 * isListShown() and the rows of the list. Setting a filter brings up the list and its indicators;
 * going back to the tree hides the indicators and keeps the filter. Most tests start from
 * PanelFixture, while the last two use a controller project, to change its file format or to run a
 * move. A SettingsSandbox comes before the panel in each of them, because the panel's filters and
 * the stored settings must stay away from the user's own.
 */
#include "ui/idtree/ConceptSidebar.h"

#include "ui/idtree/ConceptSortFilterProxy.h"
#include "ui/idtree/ConceptTreeView.h"
#include "ui/idtree/MoveConceptsDialog.h"
#include "ui/idtree/QuickFilterWidget.h"
#include "ui/mainwindow/ProjectUiActions.h"

#include "project/GlobalSettings.h"
#include "project/ItemSelectionModel.h"
#include "property/PropertyDescriptionEnum.h"
#include "property/PropertyEnum.h"
#include "services/xref/XrefDatabase.h"
#include "support/QtPrinters.h"
#include "support/SettingsSandbox.h"

#include "DialogTestSupport.h"
#include "IdTreeTestSupport.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QStackedWidget>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using namespace IdTreeTestSupport;

namespace {

// Reads the model the list view is attached to, so rows the filter drops are missing here and the
// order is the one on screen.
QStringList listRows(ConceptSidebar& panel)
{
    QStringList rows;
    const QAbstractItemModel* model = panel.listView()->model();
    for (int row = 0; row < model->rowCount(); ++row)
        rows << model->index(row, 0).data().toString();
    return rows;
}

// A project of one package in a framework with a flat and a nested format.
struct PanelFixture
{
    // Builds three IDs: ABCdef and xyz directly in the package, and open inside the folder menu.
    // The project is filled before the panel gets it.
    PanelFixture()
        : fixture(QStringLiteral("json"), true, true)
    {
        PackageNode* package = fixture.addPackage(QStringLiteral("main"));
        fixture.addConcept(package, QStringLiteral("ABCdef"));
        fixture.addConcept(package, QStringLiteral("xyz"));
        FolderNode* folder = fixture.addFolder(package, QStringLiteral("menu"));
        fixture.addConcept(folder, QStringLiteral("open"), QString());
        panel = std::make_unique<ConceptSidebar>(nullptr, &selection, nullptr, &xref);
        panel->resize(300, 400);
        panel->setProject(fixture.project);
        panel->show();
        // Escape is a shortcut of the focused field: the window must be active.
        panel->activateWindow();
        // The fatal ASSERT macros cannot be used in a constructor, so a window that stays inactive
        // is recorded as a failure and the test goes on.
        EXPECT_TRUE(QTest::qWaitForWindowActive(panel.get()));
    }

    // Not the opposite of indicatorsHidden(): with only some of the three widgets visible both
    // return false, so a half-updated panel fails either check.
    bool indicatorsShown() const
    {
        return panel->filterActiveLabel()->isVisible() && panel->refreshFilterButton()->isVisible()
               && panel->removeFilterButton()->isVisible();
    }
    bool indicatorsHidden() const
    {
        return !panel->filterActiveLabel()->isVisible() && !panel->refreshFilterButton()->isVisible()
               && !panel->removeFilterButton()->isVisible();
    }

    // The order of the members matters. The sandbox is built first and destroyed last, so the
    // settings are redirected for the whole life of the others. The panel is destroyed first, as
    // it holds pointers to the selection and the usage database.
    SettingsSandbox sandbox;
    IdTreeProject fixture;
    ItemSelectionModel selection;
    XrefDatabase xref;
    std::unique_ptr<ConceptSidebar> panel;
};

} // namespace

TEST(ConceptSidebar, StartsWithTheTreeAndNoFilterIndicators)
{
    PanelFixture f;
    EXPECT_EQ(f.panel->objectName(), QStringLiteral("TranslationIDs"));
    EXPECT_EQ(f.panel->viewStack()->currentWidget(), f.panel->treeView());
    EXPECT_TRUE(f.indicatorsHidden());
    // Visible and active are two states of the quick filter: it can be active while hidden, as the
    // typing test below shows.
    EXPECT_FALSE(f.panel->quickFilter()->isVisible());
    EXPECT_FALSE(f.panel->quickFilter()->isActive());
    EXPECT_TRUE(f.panel->toggleViewButton()->isVisible());
    EXPECT_EQ(f.panel->toggleViewButton()->toolTip(), QStringLiteral("Toggle list/tree view"));
    EXPECT_EQ(f.panel->filterActiveLabel()->text(), QStringLiteral("Filter active "));
}

TEST(ConceptSidebar, UntranslatedFilterShowsTheListAndClosesTheQuickFilter)
{
    PanelFixture f;
    f.panel->showQuickFilterWidget();
    ASSERT_TRUE(f.panel->quickFilter()->isActive());
    // Back to the tree, so that the list expected below can only come from
    // setUntranslatedFilter().
    f.panel->showTreeView();

    f.panel->setUntranslatedFilter();

    EXPECT_TRUE(f.panel->isListShown());
    EXPECT_TRUE(f.indicatorsShown());
    EXPECT_FALSE(f.panel->quickFilter()->isActive());
    EXPECT_FALSE(f.panel->quickFilter()->isVisible());
    EXPECT_TRUE(f.panel->currentFilter().isUntranslatedFilter());

    // The tree hides the indicators but keeps the filter.
    QTest::mouseClick(f.panel->toggleViewButton(), Qt::LeftButton);
    EXPECT_FALSE(f.panel->isListShown());
    EXPECT_TRUE(f.indicatorsHidden());
    EXPECT_TRUE(f.panel->currentFilter().isUntranslatedFilter());
    QTest::mouseClick(f.panel->toggleViewButton(), Qt::LeftButton);
    EXPECT_TRUE(f.indicatorsShown());

    QTest::mouseClick(f.panel->removeFilterButton(), Qt::LeftButton);
    EXPECT_TRUE(f.panel->currentFilter().isEmpty());
    EXPECT_TRUE(f.panel->isListShown()) << "an empty filter never switches the view";
}

TEST(ConceptSidebar, QuickFilterTypingFiltersTheListByIdCaseInsensitively)
{
    PanelFixture f;
    f.panel->showQuickFilterWidget();
    QLineEdit* edit = f.panel->quickFilter()->lineEdit();
    ASSERT_TRUE(f.panel->quickFilter()->isVisible());

    // Lower case on purpose: "abc" must find ABCdef, and neither xyz nor open contains it.
    QTest::keyClicks(edit, QStringLiteral("abc"));
    EXPECT_TRUE(f.panel->isListShown());
    EXPECT_EQ(f.panel->currentFilter().idText, QStringLiteral("abc"));
    EXPECT_TRUE(f.indicatorsShown());
    EXPECT_EQ(listRows(*f.panel), QStringList{QStringLiteral("ABCdef")});

    // One backspace for each typed letter. The empty field means no filter, so all three IDs
    // return and the indicators go, but the list stays.
    for (int i = 0; i < 3; ++i)
        QTest::keyClick(edit, Qt::Key_Backspace);
    EXPECT_TRUE(f.panel->isListShown());
    EXPECT_TRUE(f.indicatorsHidden());
    EXPECT_EQ(listRows(*f.panel).size(), 3);

    // Escape on the empty field hides the bar but leaves it active.
    QTest::keyClick(edit, Qt::Key_Escape);
    EXPECT_FALSE(f.panel->quickFilter()->isVisible());
    EXPECT_TRUE(f.panel->quickFilter()->isActive());
    // Leaving the list and coming back shows the bar again, because Escape did not end its active
    // state.
    f.panel->showTreeView();
    f.panel->showTableView();
    EXPECT_TRUE(f.panel->quickFilter()->isVisible());
}

TEST(ConceptSidebar, SetIdFilterRemovesACustomFilterFirst)
{
    PanelFixture f;
    FilterOptions custom;
    custom.translationText = QStringLiteral("x");
    f.panel->setFilter(custom, true);
    ASSERT_FALSE(f.panel->currentFilter().isEmpty());

    // The first call turns the quick filter on and drops the custom filter, so the two never
    // combine.
    f.panel->showQuickFilterWidget();
    EXPECT_TRUE(f.panel->currentFilter().isEmpty());
    QTest::keyClicks(f.panel->quickFilter()->lineEdit(), QStringLiteral("xy"));
    // Already active: only focus and select.
    f.panel->showQuickFilterWidget();
    // A second call that started afresh would have emptied the filter; the text is kept and
    // selected, so typing replaces it.
    EXPECT_EQ(f.panel->currentFilter().idText, QStringLiteral("xy"));
    EXPECT_EQ(f.panel->quickFilter()->lineEdit()->selectedText(), QStringLiteral("xy"));
}

TEST(ConceptSidebar, FilterMenuListsTheLastFiveStoredFiltersNewestFirst)
{
    PanelFixture f;
    // Five entries are stored, from oldest to newest: one that is an element short, then "one",
    // "two" and "a&b", and one with a changed first element. The menu must refuse the first and
    // the last, which leaves three filters with "a&b" on top.
    GlobalSettings settings;
    QVariantList badLength = FilterOptions().toVariant().toList();
    badLength.removeLast();
    settings.addLastFilterExpression(badLength);
    for (const QString& text : {QStringLiteral("one"), QStringLiteral("two"), QStringLiteral("a&b")}) {
        FilterOptions filter;
        filter.idText = text;
        settings.addLastFilterExpression(filter.toVariant());
    }
    QVariantList badVersion = FilterOptions().toVariant().toList();
    badVersion[0] = 1;
    settings.addLastFilterExpression(badVersion);

    // The caller owns the menu. It is declared after the fixture and so is deleted before the
    // panel its actions work on.
    std::unique_ptr<QMenu> menu(f.panel->createFilterMenu());
    QStringList texts;
    for (QAction* action : menu->actions())
        texts << (action->isSeparator() ? QStringLiteral("---") : action->text());
    // Stops here when entries are missing, since the at() calls below need them.
    ASSERT_GE(texts.size(), 6);
    EXPECT_EQ(texts.mid(0, 6),
              (QStringList{QStringLiteral("Show only untranslated"), QStringLiteral("Show only unapproved"),
                           QStringLiteral("Set ID filter..."), QStringLiteral("Set custom filter..."),
                           QStringLiteral("---"), QStringLiteral("~~~ Previous filter expressions ~~~")}));
    // The heading is an action like the others and must not be clickable.
    EXPECT_FALSE(menu->actions().at(5)->isEnabled());
    EXPECT_EQ(menu->actions().at(2)->shortcut(), QKeySequence(QStringLiteral("Ctrl+D")));
    EXPECT_EQ(menu->actions().at(3)->shortcut(), QKeySequence(QStringLiteral("Shift+Ctrl+D")));
    // Both refused entries are left out; "&" shows as itself.
    ASSERT_EQ(texts.size(), 9);
    FilterOptions amp;
    amp.idText = QStringLiteral("a&b");
    // Qt reads a single "&" in an action text as the mark of a shortcut letter, so it has to be
    // doubled to be seen. Index 6 is the first entry after the four commands, the separator and
    // the heading.
    EXPECT_EQ(texts.at(6), amp.description().replace(QStringLiteral("&"), QStringLiteral("&&")));

    menu->actions().at(6)->trigger();
    EXPECT_EQ(f.panel->currentFilter().idText, QStringLiteral("a&b"));
    EXPECT_TRUE(f.panel->isListShown());

    // The panel only asks for the dialog with a signal; opening it is left to whoever listens.
    QSignalSpy dialogRequests(f.panel.get(), &ConceptSidebar::showFilterDialog);
    menu->actions().at(3)->trigger();
    EXPECT_EQ(dialogRequests.count(), 1);
}

TEST(ConceptSidebar, MenuHoldsNoHeadingWithoutStoredFilters)
{
    PanelFixture f;
    std::unique_ptr<QMenu> menu(f.panel->createFilterMenu());
    // Just the four commands: the separator goes together with the heading.
    EXPECT_EQ(menu->actions().size(), 4);
}

TEST(ConceptSidebar, UsageFilterWaitingForTheScanIsAppliedAgainAfterIt)
{
    PanelFixture f;
    // The scan has to be under way before the filter is set, or the list would have nothing to
    // wait for.
    f.xref.setState(XrefState::Scanning);
    FilterOptions used;
    used.xrefState = 0;
    f.panel->setFilter(used, true);
    ASSERT_TRUE(f.panel->listView()->isWaitingForXrefScan());

    // Being told of a running scan again must not end the wait; only Ready does.
    f.xref.setState(XrefState::Scanning);
    EXPECT_TRUE(f.panel->listView()->isWaitingForXrefScan());
    f.xref.setState(XrefState::Ready);
    EXPECT_FALSE(f.panel->listView()->isWaitingForXrefScan());
    // Applying the filter again must not lose the condition it waited with.
    EXPECT_EQ(f.panel->currentFilter().xrefState, 0);
}

TEST(ConceptSidebar, FileFormatChoosesListOrTree)
{
    SettingsSandbox sandbox;
    DialogTestSupport::ControllerProject p;
    PropertyEnum* format = p.project->fileFormatProperty();
    // Set before the panel knows the project, so the first choice of view is made by setProject().
    format->setValue(format->description()->elementByKey(QStringLiteral("plain")));
    XrefDatabase xref;
    ConceptSidebar panel(nullptr, p.controller->selectionModel().data(), nullptr, &xref);
    panel.show();
    panel.setProject(p.project);
    EXPECT_TRUE(panel.isListShown());
    EXPECT_FALSE(panel.toggleViewButton()->isVisible());

    // Changed while the project is loaded: the panel has to follow the property by itself, without
    // another setProject(). The button to switch views is offered only with the nested format, as
    // the flat one leaves no tree to switch to.
    format->setValue(format->description()->elementByKey(QStringLiteral("nested")));
    EXPECT_FALSE(panel.isListShown());
    EXPECT_TRUE(panel.toggleViewButton()->isVisible());
}

TEST(ConceptSidebar, CancelledMoveKeepsTheTreeAsItWas)
{
    SettingsSandbox sandbox;
    DialogTestSupport::ControllerProject p;
    FolderNode* menu = DialogTestSupport::addPathNode<FolderNode>(p.package, QStringLiteral("menu"));
    ConceptNode* open = DialogTestSupport::addPathNode<ConceptNode>(menu, QStringLiteral("open"));
    ProjectUiActions actions(nullptr, p.controller.get());
    ConceptSidebar panel(nullptr, p.controller->selectionModel().data(), &actions,
                         p.controller->xrefDatabase().data());
    panel.setProject(p.project);
    panel.show();
    // Added after setProject(), so the tree has to pick up these nodes from the changing project.
    DialogTestSupport::addPathNode<ConceptNode>(menu, QStringLiteral("close"));
    // Two top rows: a single one would be expanded on load.
    FolderNode* tools = DialogTestSupport::addPathNode<FolderNode>(p.package, QStringLiteral("tools"));
    DialogTestSupport::addPathNode<ConceptNode>(tools, QStringLiteral("zoom"));
    // A selected folder: a wrong expansion would show.
    p.controller->selectionModel()->setSelection({menu});
    ConceptTreeView* tree = panel.treeView();
    // Walks the rows from top to bottom as they are laid out and marks an expanded one with "+".
    // With menu open the result would hold "menu+" followed by its children; collapsed, they are
    // left out. One comparison thus covers both the rows and their state.
    const auto collectExpanded = [tree] {
        QStringList rows;
        for (QModelIndex index = tree->model()->index(0, 0); index.isValid(); index = tree->indexBelow(index))
            rows << index.data().toString() + (tree->isExpanded(index) ? QStringLiteral("+") : QString());
        return rows;
    };
    tree->collapseAll();
    const QStringList before = collectExpanded();

    // Registered before moveSelectedConcepts(), which opens the dialog. The argument true asks for
    // a copy, which the window title confirms.
    DialogTestSupport::whenShown<MoveConceptsDialog>([](MoveConceptsDialog* dialog) {
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Copy selected translations"));
        dialog->reject();
    });
    panel.moveSelectedConcepts(true);
    EXPECT_EQ(collectExpanded(), before);
    // Makes the comparison above count: had menu been expanded from the start, a wrong expansion
    // would go unnoticed.
    ASSERT_FALSE(before.contains(QStringLiteral("menu+")));
    EXPECT_EQ(p.controller->selectionModel()->selection(), QList<TreeNode*>{menu});
    // The parent of a node is the children object of its folder, not the folder itself.
    EXPECT_EQ(open->parent(), menu->children());
}
