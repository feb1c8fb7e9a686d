/*
 * Checks which entries the context menu offers for a node, a selection or empty space, and what
 * triggering them does. The offer depends on the kind of node, on whether the framework lets IDs
 * be added, removed and renamed, on nesting, and on the clipboard. Most checks turn the menu into
 * text lines with entries() and compare the complete list, so order and separators count as well.
 * Triggered entries act on the clipboard or emit signals, which spies record. The clipboard is
 * shared by the process and is therefore cleared before each test.
 */
#include "ui/idtree/TreeNodeContextMenu.h"

#include "model/EditorConfiguration.h"
#include "project/TreeManipulator.h"
#include "property/ChangeManager.h"
#include "property/PropertyListT.h"
#include "property/PropertyValues.h"
#include "support/QtPrinters.h"

#include "IdTreeTestSupport.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QMessageBox>
#include <QMimeData>
#include <QSignalSpy>
#include <QTimer>

#include <gtest/gtest.h>

using namespace IdTreeTestSupport;

namespace {

// The entries as "text" or "text [shortcut]", a separator as "-", a
// disabled entry with " (off)".
QStringList entries(QMenu* menu)
{
    // Flattening the menu this way makes one comparison cover text, shortcut, state and order.
    QStringList lines;
    for (const QAction* action : menu->actions()) {
        if (action->isSeparator()) {
            lines << QStringLiteral("-");
            continue;
        }
        QString line = action->text();
        // The shortcut is added before the state, so a disabled Paste reads as Paste [Ctrl+V]
        // (off).
        if (!action->shortcut().isEmpty())
            line += QStringLiteral(" [%1]").arg(action->shortcut().toString());
        if (!action->isEnabled())
            line += QStringLiteral(" (off)");
        lines << line;
    }
    return lines;
}

// Finds the first entry whose text matches exactly, so Copy does not hit Copy to... or an entry
// that copies an ID. Gives null when there is none, and callers that trigger the result at once
// rely on the entry being there.
QAction* entry(QMenu* menu, const QString& text)
{
    for (QAction* action : menu->actions()) {
        if (action->text() == text)
            return action;
    }
    return nullptr;
}

// Adds a template for the copy entries. A %1 in the text marks where the ID goes.
void addCopyTemplate(Project* project, const QString& text)
{
    project->editorConfiguration()->copyTemplates()->add(static_cast<Property*>(new PropertyString(project, text)));
}

// Closes the next modal box from the event loop and keeps its texts.
struct BoxCloser {
    // Has to be created before the action that opens the box. That action blocks in the box's own
    // event loop, and the zero timer fires there. The timer fires once, so each expected box needs
    // its own closer, which must stay alive until then because the callback writes to its members.
    BoxCloser()
    {
        QTimer::singleShot(0, [this] {
            // With no modal widget, or one of another type, the cast gives null and the texts stay
            // empty, so the comparison in the test fails.
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                text = box->text();
                details = box->informativeText();
                // Ends the modal loop, so the triggering call in the test can return.
                box->accept();
            }
        });
    }
    QString text;
    QString details;
};

class TreeNodeContextMenuTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ChangeManager::instance()->reset();
        // Paste is enabled by nodes on the clipboard, so leftovers would change the expected
        // lists.
        QApplication::clipboard()->clear();
    }
};

} // namespace

TEST_F(TreeNodeContextMenuTest, EntriesByNodeKindAndEditability)
{
    // The defaults allow editing but do not nest IDs.
    IdTreeProject editable;
    PackageNode* app = editable.addPackage(QStringLiteral("app"));
    FolderNode* menuFolder = editable.addFolder(app, QStringLiteral("menu"));
    ConceptNode* open = editable.addConcept(menuFolder, QStringLiteral("open"));

    {
        TreeNodeContextMenu menu(editable.project);
        // A package can take new IDs, but offers no entries to rename, delete or copy it.
        menu.createNodeActions(app, {app});
        EXPECT_EQ(entries(menu.menu()), QStringList({QStringLiteral("Add translation... [Ctrl+N]"), QStringLiteral("-"),
                                                     QStringLiteral("Expand all [Alt+Right]"),
                                                     QStringLiteral("Collapse all [Alt+Left]")}));
    }
    {
        TreeNodeContextMenu menu(editable.project);
        // A folder gets both groups: it can take new IDs and can itself be renamed, deleted,
        // duplicated and copied.
        menu.createNodeActions(menuFolder, {menuFolder});
        EXPECT_EQ(entries(menu.menu()),
                  QStringList({QStringLiteral("Add translation... [Ctrl+N]"), QStringLiteral("-"),
                               QStringLiteral("Rename... [F2]"), QStringLiteral("Delete [Del]"), QStringLiteral("-"),
                               QStringLiteral("Duplicate"), QStringLiteral("Cut [Ctrl+X]"),
                               QStringLiteral("Copy [Ctrl+C]"), QStringLiteral("Paste [Ctrl+V] (off)"),
                               QStringLiteral("-"), QStringLiteral("Expand all [Alt+Right]"),
                               QStringLiteral("Collapse all [Alt+Left]")}));
    }
    {
        // Moves only where IDs nest.
        TreeNodeContextMenu menu(editable.project);
        menu.createNodeActions(open, {open});
        EXPECT_EQ(entries(menu.menu()),
                  QStringList({QStringLiteral("Rename... [F2]"), QStringLiteral("Delete [Del]"), QStringLiteral("-"),
                               QStringLiteral("Duplicate"), QStringLiteral("Cut [Ctrl+X]"),
                               QStringLiteral("Copy [Ctrl+C]"), QStringLiteral("Paste [Ctrl+V] (off)"),
                               QStringLiteral("-"), QStringLiteral("Copy  menu.open [Alt+1]")}));
    }
    // The same framework name with nesting switched on, which brings in Move to... and Copy to....
    IdTreeProject nested(QStringLiteral("json"), true, true);
    ConceptNode* nestedOpen = nested.addConcept(nested.addPackage(QStringLiteral("app")), QStringLiteral("open"));
    {
        TreeNodeContextMenu menu(nested.project);
        menu.createNodeActions(nestedOpen, {nestedOpen});
        EXPECT_EQ(entries(menu.menu()),
                  QStringList({QStringLiteral("Rename... [F2]"), QStringLiteral("Delete [Del]"), QStringLiteral("-"),
                               QStringLiteral("Duplicate"), QStringLiteral("Move to..."), QStringLiteral("Copy to..."),
                               QStringLiteral("-"), QStringLiteral("Cut [Ctrl+X]"), QStringLiteral("Copy [Ctrl+C]"),
                               QStringLiteral("Paste [Ctrl+V] (off)"), QStringLiteral("-"),
                               QStringLiteral("Copy  open [Alt+1]")}));
    }
    {
        TreeNodeContextMenu menu(editable.project);
        // Without a node under the cursor, only adding and pasting make sense.
        menu.createEmptySpaceActions();
        EXPECT_EQ(entries(menu.menu()),
                  QStringList({QStringLiteral("Add translation [Ctrl+N]"), QStringLiteral("Paste [Ctrl+V] (off)")}));
        QSignalSpy added(&menu, &TreeNodeContextMenu::addConcept);
        entry(menu.menu(), QStringLiteral("Add translation"))->trigger();
        ASSERT_EQ(added.size(), 1);
        // The null folder tells the receiver that no parent was chosen.
        EXPECT_EQ(added.at(0).at(0).value<FolderNode*>(), nullptr);
    }

    // A framework that does not allow adding, removing or renaming IDs.
    IdTreeProject fixed(QStringLiteral("json"), false);
    PackageNode* lib = fixed.addPackage(QStringLiteral("lib"));
    ConceptNode* used = fixed.addConcept(lib, QStringLiteral("used"));
    // Differs from the ID above in its empty primary text, and that makes the entry for deleting
    // unused translations appear.
    ConceptNode* unused = fixed.addConcept(lib, QStringLiteral("unused"), QString());
    {
        TreeNodeContextMenu menu(fixed.project);
        menu.createNodeActions(used, {used});
        // What remains for an ID in use is copying its text, which changes nothing in the project.
        EXPECT_EQ(entries(menu.menu()), QStringList({QStringLiteral("Copy  used [Alt+1]")}));
    }
    {
        TreeNodeContextMenu menu(fixed.project);
        menu.createNodeActions(unused, {unused});
        EXPECT_EQ(entries(menu.menu()), QStringList({QStringLiteral("Delete all unused translations..."),
                                                     QStringLiteral("-"), QStringLiteral("Copy  unused [Alt+1]")}));
        QSignalSpy deleteUnused(&menu, &TreeNodeContextMenu::deleteUnusedConcepts);
        entry(menu.menu(), QStringLiteral("Delete all unused translations..."))->trigger();
        EXPECT_EQ(deleteUnused.size(), 1);
    }
    {
        TreeNodeContextMenu menu(fixed.project);
        menu.createEmptySpaceActions();
        // Neither adding nor pasting is possible here, so the menu stays empty.
        EXPECT_TRUE(menu.menu()->actions().isEmpty());
    }
}

TEST_F(TreeNodeContextMenuTest, SeveralSelectedDisableTheSingleNodeEntries)
{
    IdTreeProject p(QStringLiteral("json"), true, true);
    PackageNode* app = p.addPackage(QStringLiteral("app"));
    ConceptNode* first = p.addConcept(app, QStringLiteral("first"));
    ConceptNode* second = p.addConcept(app, QStringLiteral("second"));
    // Puts a node on the clipboard first, so that Paste is disabled below by the selection of two
    // and not by an empty clipboard.
    TreeManipulator(p.project).copyNodesToClipboard({first});

    TreeNodeContextMenu menu(p.project);
    // The first argument is the node the menu is opened on, the second the whole selection.
    menu.createNodeActions(first, {first, second});
    for (const char* off : {"Rename...", "Duplicate", "Paste"})
        EXPECT_FALSE(entry(menu.menu(), QString::fromLatin1(off))->isEnabled()) << off;
    for (const char* on : {"Delete", "Move to...", "Copy to...", "Cut", "Copy"})
        EXPECT_TRUE(entry(menu.menu(), QString::fromLatin1(on))->isEnabled()) << on;

    QSignalSpy removed(&menu, &TreeNodeContextMenu::removeSelectedConcepts);
    QSignalSpy moved(&menu, &TreeNodeContextMenu::moveSelectedConcepts);
    // Cut fills the clipboard and also emits the signal that asks for the removal of the
    // selection.
    entry(menu.menu(), QStringLiteral("Cut"))->trigger();
    EXPECT_EQ(removed.size(), 1);
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("first\nsecond\n")) << "cut copies the selection";
    entry(menu.menu(), QStringLiteral("Copy to..."))->trigger();
    ASSERT_EQ(moved.size(), 1);
    // Copy to... and Move to... share one signal, and true stands for copying.
    EXPECT_TRUE(moved.at(0).at(0).toBool());

    TreeNodeContextMenu single(p.project);
    single.createNodeActions(first, {first});
    // By now the clipboard holds what Cut put there, and with a single node selected Paste becomes
    // available.
    EXPECT_TRUE(entry(single.menu(), QStringLiteral("Paste"))->isEnabled()) << "the clipboard holds nodes";
}

TEST_F(TreeNodeContextMenuTest, CopyIdEntries)
{
    IdTreeProject p;
    PackageNode* app = p.addPackage(QStringLiteral("app"));
    // 68 letters and two more characters make 70, which is over the 64 that the menu shows.
    const QString longId = QString(68, QLatin1Char('a')) + QStringLiteral("&b");
    ConceptNode* concept = p.addConcept(app, longId);
    // An empty template produces no entry but still uses up its number, so Alt+2 is missing from
    // the expected list.
    addCopyTemplate(p.project.data(), QString());
    addCopyTemplate(p.project.data(), QStringLiteral("t(%1)"));
    addCopyTemplate(p.project.data(), QStringLiteral("%1"));
    // arg(i) fills the placeholder right here, so these are the fixed texts x0 to x5 without a
    // place for the ID.
    for (int i = 0; i < 6; ++i)
        addCopyTemplate(p.project.data(), QStringLiteral("x%1").arg(i));

    TreeNodeContextMenu menu(p.project);
    menu.addCopyIdActions(concept);
    // The ID is cut to 64 characters and an ellipsis follows. The ampersand lies behind the cut,
    // so its doubling is tested separately below.
    const QString shown = QString(64, QLatin1Char('a')) + QChar(0x2026);
    // The plain ID has Alt+1 and the template at index i gets Alt+(i+2). So t(%1) at index 1 has
    // Alt+3 and x4 at index 7 has Alt+9, while x5 at index 8 would need a 10 and goes without a
    // shortcut.
    const QStringList expected{
        QStringLiteral("Copy  ") + shown + QStringLiteral(" [Alt+1]"),
        QStringLiteral("Copy  t(") + shown + QStringLiteral(") [Alt+3]"),
        QStringLiteral("Copy  ") + shown + QStringLiteral(" [Alt+4]"),
        QStringLiteral("Copy  x0 [Alt+5]"),
        QStringLiteral("Copy  x1 [Alt+6]"),
        QStringLiteral("Copy  x2 [Alt+7]"),
        QStringLiteral("Copy  x3 [Alt+8]"),
        QStringLiteral("Copy  x4 [Alt+9]"),
        QStringLiteral("Copy  x5"),
    };
    EXPECT_EQ(entries(menu.menu()), expected);

    menu.menu()->actions().at(0)->trigger();
    // Shortening affects the label alone; the clipboard receives all 70 characters.
    EXPECT_EQ(QApplication::clipboard()->text(), longId);
    // Copying the plain ID also stores the node itself, next to the text.
    EXPECT_TRUE(QApplication::clipboard()->mimeData()->hasFormat(QStringLiteral("application/verbatrix-treenodes")));
    menu.menu()->actions().at(1)->trigger();
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("t(") + longId + QStringLiteral(")"));

    // A shown "&" is doubled, so the menu does not read it as a mnemonic.
    ConceptNode* ampersand = p.addConcept(app, QStringLiteral("a&b"));
    TreeNodeContextMenu ampersandMenu(p.project);
    ampersandMenu.addCopyIdActions(ampersand);
    // Index 1 is the t(%1) entry, since the empty template was skipped.
    EXPECT_EQ(ampersandMenu.menu()->actions().at(1)->text(), QStringLiteral("Copy  t(a&&b)"));
    ampersandMenu.menu()->actions().at(1)->trigger();
    // The doubling belongs to the label, and the clipboard gets the single character.
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("t(a&b)"));
}

TEST_F(TreeNodeContextMenuTest, GettextCopiesTheNameWithoutContext)
{
    IdTreeProject p(QStringLiteral("gettext"));
    PackageNode* app = p.addPackage(QStringLiteral("app"));
    // The double space and the part from the @ on are there to tell label and clipboard apart.
    ConceptNode* concept = p.addConcept(app, QStringLiteral("Open  file @menu"));
    TreeNodeContextMenu menu(p.project);
    menu.addCopyIdActions(concept);
    // The label drops the context and collapses the double space to one.
    EXPECT_EQ(entries(menu.menu()), QStringList({QStringLiteral("Copy  Open file [Alt+1]")}));
    menu.menu()->actions().at(0)->trigger();
    // The copied text loses the context and the space before it, but keeps the double space,
    // because it has to match the name exactly.
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("Open  file"));
}

TEST_F(TreeNodeContextMenuTest, PasteReportsWhereItCannotGo)
{
    IdTreeProject p;
    PackageNode* app = p.addPackage(QStringLiteral("app"));
    // With a second package, a paste into empty space has no single package to go to.
    p.addPackage(QStringLiteral("lib"));
    ConceptNode* concept = p.addConcept(app, QStringLiteral("title"));
    TreeManipulator(p.project).copyNodesToClipboard({concept});

    TreeNodeContextMenu menu(p.project);
    menu.createEmptySpaceActions();
    QSignalSpy expanded(&menu, &TreeNodeContextMenu::expandFolder);
    // Created before the trigger, which does not return until the message box is closed.
    BoxCloser closer;
    entry(menu.menu(), QStringLiteral("Paste"))->trigger();
    EXPECT_EQ(closer.text, QStringLiteral("Cannot paste clipboard content"));
    EXPECT_EQ(closer.details, QStringLiteral("Select a package or folder as target for paste\n"));
    // A refused paste must not ask the view to expand a folder.
    EXPECT_EQ(expanded.size(), 0);

    TreeNodeContextMenu onPackage(p.project);
    // The node is an ID, which cannot hold others, so the paste goes to the folder around it, here
    // the package app.
    onPackage.createNodeActions(concept, {concept});
    QSignalSpy pastedInto(&onPackage, &TreeNodeContextMenu::expandFolder);
    entry(onPackage.menu(), QStringLiteral("Paste"))->trigger();
    ASSERT_EQ(pastedInto.size(), 1);
    EXPECT_EQ(pastedInto.at(0).at(0).value<FolderNode*>(), app);
    // The name title is already taken in app, so the pasted ID becomes title (2) and the original
    // stays as it is.
    EXPECT_EQ(childNames(app), QStringList({QStringLiteral("title"), QStringLiteral("title (2)")}));
}
