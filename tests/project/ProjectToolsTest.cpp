/*
 * Checks the tools that work on a project's translation IDs: removing, moving, copying, deleting
 * unused ones and filling empty texts. A test selects nodes, calls the controller and then
 * compares three things: the ID paths in the tree, the undo stack and the errors reported. The
 * undo stack matters as much as the tree, since a successful tool call should show up as one step
 * with a known text, and a refused one should leave no step behind. A separate test covers the
 * marker command that tells whether an undo macro modifies the project.
 */
#include "project/ProjectTools.h"

#include "model/CollectNodesVisitor.h"
#include "project/ControllerTestSupport.h"
#include "project/ItemSelectionModel.h"
#include "project/TreeManipulator.h"
#include "project/UndoMacroInfo.h"
#include "property/GUndoStack.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QUndoStack>

#include <gtest/gtest.h>

using namespace ControllerTestSupport;

namespace {

// Builds a tree path from plain literals, starting with the package. The names are read as UTF-8.
QStringList p(std::initializer_list<const char*> names)
{
    QStringList list;
    for (const char* name : names)
        list << QString::fromUtf8(name);
    return list;
}

// Gives each test a new greeting project and short ways to its undo stack, selection and IDs.
class ProjectToolsTest : public ControllerTest
{
protected:
    void SetUp() override { project = makeGreetingProject(); }

    QUndoStack* stack() const { return project->undoStack(); }
    ItemSelectionModel* selection() const { return controller->selectionModel().data(); }
    // Each path becomes one string with slashes, such as "main/greeting". The tests compare the
    // whole list, so a surplus ID or another order fails as well as a missing one.
    QStringList conceptPaths() const
    {
        QStringList paths;
        for (const QStringList& path : CollectNodesVisitor(project->folderNode()).conceptTreePaths())
            paths << path.join(QLatin1Char('/'));
        return paths;
    }
    // Reads the last command on the stack, not the one the next undo would take. After an undo it
    // therefore still gives the text of the undone command. An empty stack gives an empty string.
    QString topText() const { return stack()->count() ? stack()->command(stack()->count() - 1)->text() : QString(); }

    ProjectPtr project;
};

TEST(UndoMacroInfo, MacroModifiesProjectReadsTheFirstMarker)
{
    // Without a marker the answer is true, so a command counts as modifying the project unless a
    // marker says otherwise. This covers a null command and one without children.
    EXPECT_TRUE(UndoMacroInfo::macroModifiesProject(nullptr));
    const QUndoCommand childless(QStringLiteral("childless"));
    EXPECT_TRUE(UndoMacroInfo::macroModifiesProject(&childless));

    struct Case
    {
        const char* name;
        QList<int> children; // -1 a plain command, 0 or 1 a marker with that flag
        bool expected;
    };
    const Case cases[] = {
        {"no marker", {-1, -1}, true},
        {"marker false after a plain command", {-1, 0}, false},
        {"first marker wins", {1, 0}, true},
        {"first marker false", {0, 1}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Commands pushed between beginMacro and endMacro become children of one command, in the
        // order of the pushes. The stack takes ownership of them, hence the plain new.
        QUndoStack stack;
        stack.beginMacro(QStringLiteral("macro"));
        for (int child : c.children) {
            if (child < 0)
                stack.push(new QUndoCommand(QStringLiteral("plain")));
            else
                stack.push(new UndoMacroInfo(child == 1));
        }
        stack.endMacro();
        // Must hold before command(0) is read: the macro has to be the single top-level command,
        // with the pushed ones inside it.
        ASSERT_EQ(stack.count(), 1);
        EXPECT_EQ(UndoMacroInfo::macroModifiesProject(stack.command(0)), c.expected);
    }
    const UndoMacroInfo marker(false);
    EXPECT_EQ(marker.text(), QStringLiteral("set macro info"));
    // In Qt an id of -1 means that a command is never merged with another one, so markers pushed
    // one after the other stay separate children.
    EXPECT_EQ(marker.id(), -1);
}

TEST_F(ProjectToolsTest, RemovingOneConceptIsOneStepThatUndoRestoresWithTheSelection)
{
    // The pointer is kept across the removal and the undo. The last check compares it with the
    // selection, so the undo has to bring back this very node and not a copy of it.
    TreeNode* greeting = node(p({"main", "greeting"}));
    selection()->setSelection({greeting});
    controller->removeSelectedConcepts();
    EXPECT_EQ(topText(), QStringLiteral("remove translation id"));
    EXPECT_EQ(conceptPaths(), p({"main/farewell"}));
    EXPECT_TRUE(selection()->selection().isEmpty());

    stack()->undo();
    EXPECT_EQ(conceptPaths(), p({"main/farewell", "main/greeting"}));
    EXPECT_EQ(selection()->selection(), QList<TreeNode*>{greeting});
}

TEST_F(ProjectToolsTest, RemovingAPackageEmptiesItAndKeepsIt)
{
    // A selected package stands for its content: the IDs go, while the package node stays in the
    // tree.
    selection()->setSelection({node(p({"main"}))});
    controller->removeSelectedConcepts();
    EXPECT_EQ(topText(), QStringLiteral("remove translation ids"));
    EXPECT_TRUE(conceptPaths().isEmpty());
    ASSERT_NE(node(p({"main"})), nullptr);
    EXPECT_TRUE(node(p({"main"}))->isPackage());

    selection()->clearSelection();
    controller->removeSelectedConcepts(); // nothing selected: no step
    EXPECT_EQ(topText(), QStringLiteral("remove translation ids"));
}

TEST_F(ProjectToolsTest, MovingAFolderToAFreePathRecreatesItsContentThere)
{
    // The folder "old" does not exist yet and is created along with the ID.
    ASSERT_NE(controller->findOrAddConcept(p({"main", "old", "a"})), nullptr);
    ASSERT_NE(controller->findOrAddConcept(p({"main", "old", "b"})), nullptr);
    // A comment is part of what a move has to carry over, beside the name and the position of the
    // ID.
    concept(p({"main", "old", "a"}))->setComment(QStringLiteral("kept"), QStringLiteral("set comment"));
    // Taken before the selection is set, because selecting adds a step of its own to the stack.
    const int before = stack()->count();
    selection()->setSelection({node(p({"main", "old"}))});

    // With false the originals are removed, with true they stay. The result is the target folder,
    // or null if the move was refused.
    FolderNode* target = controller->moveSelectedConcepts(p({"main", "new"}), false);
    ASSERT_NE(target, nullptr) << reporter.messages().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(target->treePath(), p({"main", "new"}));
    EXPECT_EQ(topText(), QStringLiteral("move translation ids"));
    EXPECT_EQ(conceptPaths(), p({"main/farewell", "main/greeting", "main/new/a", "main/new/b"}));
    EXPECT_EQ(concept(p({"main", "new", "a"}))->comment(), QStringLiteral("kept"));
    EXPECT_TRUE(reporter.errors.isEmpty());

    // The move also leaves the nodes on the clipboard, in the program's own format and as plain
    // text. The text has one ID per line, with dots and without the package name, and still shows
    // the old folder.
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(data, nullptr);
    EXPECT_TRUE(data->hasFormat(QStringLiteral("application/verbatrix-treenodes")));
    EXPECT_EQ(data->text(), QStringLiteral("old.a\nold.b\n"));

    // One step back to the old folder; the selection change merged into the
    // step before it stays separate.
    stack()->undo();
    // count() includes undone commands that can be redone. The two on top of the earlier number
    // are the selection and the move, and the undone move still counts.
    EXPECT_EQ(stack()->count(), before + 2);
    EXPECT_EQ(conceptPaths(), p({"main/farewell", "main/greeting", "main/old/a", "main/old/b"}));
}

TEST_F(ProjectToolsTest, CopyingKeepsTheOriginalsAndMakesNamesUnique)
{
    // The target is the package the ID already lies in, so the copy would have the same name and
    // gets " (2)" appended.
    selection()->setSelection({node(p({"main", "greeting"}))});
    ASSERT_NE(controller->moveSelectedConcepts(p({"main"}), true), nullptr);
    EXPECT_EQ(topText(), QStringLiteral("copy translation ids"));
    EXPECT_EQ(conceptPaths(), p({"main/farewell", "main/greeting", "main/greeting (2)"}));
    // The copy must bring its texts along, not just its name.
    EXPECT_EQ(concept(p({"main", "greeting (2)"}))->translationText(QString(), QStringLiteral("de-DE")),
              QStringLiteral("Hallo"));
}

// A refused target is found before anything is removed, so a failed move
// never leaves the IDs gone.
TEST_F(ProjectToolsTest, MoveToABlockedTargetChangesNothing)
{
    struct Case
    {
        const char* name;
        QStringList target;
        int code;
        QString message;
    };
    // In the first case "farewell" is an ID and cannot hold a folder below it. In the second the
    // package itself is missing, which is reported with another code.
    const Case cases[] = {
        {"through an ID", p({"main", "farewell", "x"}), 2,
         QStringLiteral("Failed to create translation 'farewell.x.greeting': There is already a translation ID "
                        "'farewell'.")},
        {"unknown package", p({"other", "x"}), 4, QStringLiteral("Package other not found")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The reporter collects errors over all cases of the loop, so it is emptied for the check
        // that exactly one error was added.
        reporter.errors.clear();
        selection()->setSelection({node(p({"main", "greeting"}))});
        // Counted after the selection is set, so that the selection's own step does not hide or
        // imitate one left by the refused move.
        const int count = stack()->count();
        EXPECT_EQ(controller->moveSelectedConcepts(c.target, false), nullptr);
        ASSERT_EQ(reporter.errors.size(), 1);
        EXPECT_EQ(reporter.errors.first().code(), c.code);
        EXPECT_EQ(reporter.errors.first().formattedMessage(), c.message);
        EXPECT_EQ(stack()->count(), count);
        EXPECT_EQ(conceptPaths(), p({"main/farewell", "main/greeting"}));
        // The selection survives the refusal, so the user can try another target without selecting
        // again.
        EXPECT_EQ(selection()->selection().size(), 1);
    }
}

// Moved onto its own path or into itself, a folder would come back renamed
// beside an empty copy of itself.
TEST_F(ProjectToolsTest, MoveOntoOrIntoAMovedNodeIsRefusedBeforeAnythingChanges)
{
    ASSERT_NE(controller->findOrAddConcept(p({"main", "menu", "a"})), nullptr);
    struct Case
    {
        const char* name;
        QStringList selected;
        QStringList target;
        QString message;
    };
    // The messages give paths without the package. In the last case the package is selected but
    // "menu" is named: the content of a package is what moves, and "menu" is the part of it that
    // would end up inside itself.
    const Case cases[] = {
        {"folder onto its own path", p({"main", "menu"}), p({"main", "menu"}),
         QStringLiteral("'menu' cannot be moved to 'menu', which is the node itself or lies inside it. Nothing "
                        "was changed.")},
        {"folder into itself", p({"main", "menu"}), p({"main", "menu", "sub"}),
         QStringLiteral("'menu' cannot be moved to 'menu.sub', which is the node itself or lies inside it. "
                        "Nothing was changed.")},
        {"package into one of its folders", p({"main"}), p({"main", "menu", "sub"}),
         QStringLiteral("'menu' cannot be moved to 'menu.sub', which is the node itself or lies inside it. "
                        "Nothing was changed.")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        reporter.errors.clear();
        selection()->setSelection({node(c.selected)});
        // As above, the number is taken after selecting. An equal count later shows that not even
        // an undone step remains.
        const int count = stack()->count();
        EXPECT_EQ(controller->moveSelectedConcepts(c.target, false), nullptr);
        ASSERT_EQ(reporter.errors.size(), 1);
        EXPECT_EQ(reporter.errors.first().code(), 16);
        EXPECT_EQ(reporter.errors.first().formattedMessage(), c.message);
        EXPECT_EQ(stack()->count(), count);
        EXPECT_EQ(conceptPaths(), p({"main/farewell", "main/greeting", "main/menu/a"}));
    }
    // Beside itself is a rename, and a copy may go anywhere.
    selection()->setSelection({node(p({"main", "menu"}))});
    // "menu2" begins with the same letters as "menu" but is a different path element, so the check
    // must not treat it as lying inside "menu".
    EXPECT_NE(controller->moveSelectedConcepts(p({"main", "menu2"}), false), nullptr);
    EXPECT_EQ(conceptPaths(), p({"main/farewell", "main/greeting", "main/menu2/a"}));
}

// gettext has no nested keys, so a pasted folder is skipped: the move is
// dropped as a whole instead of losing the folder's IDs.
TEST_F(ProjectToolsTest, MoveWhosePasteFallsShortIsDropped)
{
    ASSERT_NE(controller->findOrAddConcept(p({"main", "sub", "a"})), nullptr);
    // Two nodes are selected, so "sub" would have to be placed as a folder below the target. A
    // single folder, as in the move to a free path above, hands its content to the target instead.
    selection()->setSelection({node(p({"main", "sub"})), node(p({"main", "greeting"}))});
    const int count = stack()->count();
    // A copy of the list, for comparing the nodes and their order after the dropped move.
    const QList<TreeNode*> selected = selection()->selection();

    EXPECT_EQ(controller->moveSelectedConcepts(p({"main", "dest"}), false), nullptr);
    ASSERT_EQ(reporter.errors.size(), 1);
    EXPECT_EQ(reporter.errors.first().formattedMessage(),
              QStringLiteral("Only 1 of 2 nodes could be placed at 'dest'. Nothing was changed."));
    EXPECT_EQ(conceptPaths(), p({"main/farewell", "main/greeting", "main/sub/a"}));
    // The target folder must not be left behind empty either.
    EXPECT_EQ(node(p({"main", "dest"})), nullptr);
    EXPECT_EQ(stack()->count(), count);
    EXPECT_EQ(selection()->selection(), selected);
    // An undo alone would restore the tree but leave the failed move open to a redo. Nothing to
    // redo shows that the step is gone from the stack.
    EXPECT_FALSE(stack()->canRedo());
}

TEST_F(ProjectToolsTest, DeleteUnusedTranslationsRemovesIdsWithoutSourceText)
{
    EXPECT_TRUE(controller->unusedConcepts().isEmpty()); // no source language yet
    controller->changeSourceLanguage(QStringLiteral("en-US"), false);
    ASSERT_EQ(project->primaryLanguageProperty()->value(), QStringLiteral("en-US"));
    // Empties the source text alone. The German text stays, and the ID must count as unused all
    // the same.
    for (Translation* translation : concept(p({"main", "farewell"}))->translations(QStringLiteral("en-US")))
        translation->setText(QString(), QString());

    EXPECT_EQ(controller->unusedConcepts(), QList<ConceptNode*>{concept(p({"main", "farewell"}))});
    controller->deleteUnusedTranslations();
    EXPECT_EQ(topText(), QStringLiteral("Delete unused translations"));
    EXPECT_EQ(conceptPaths(), p({"main/greeting"}));
}

TEST_F(ProjectToolsTest, FillEmptyTranslationsCopiesOnlyIntoEmptyTexts)
{
    ConceptNode* greeting = concept(p({"main", "greeting"}));
    // Leaves one empty and one filled German text, so the same call shows both what is filled and
    // what is kept.
    greeting->translations(QStringLiteral("de-DE")).first()->setText(QString(), QString());
    const int count = stack()->count();
    // Without a source language or without target languages there is nothing to copy, and no empty
    // step may appear on the undo stack.
    controller->fillEmptyTranslations(QString(), {QStringLiteral("de-DE")}, false);
    controller->fillEmptyTranslations(QStringLiteral("en-US"), {}, false);
    EXPECT_EQ(stack()->count(), count);

    controller->fillEmptyTranslations(QStringLiteral("en-US"), {QStringLiteral("de-DE")}, false);
    EXPECT_EQ(topText(), QStringLiteral("Fill empty translations"));
    EXPECT_EQ(greeting->translationText(QString(), QStringLiteral("de-DE")), QStringLiteral("Hello"));
    // This text was not empty, so it must not be replaced by the English one.
    EXPECT_EQ(concept(p({"main", "farewell"}))->translationText(QString(), QStringLiteral("de-DE")),
              QStringLiteral("Tschüss"));
}

} // namespace
