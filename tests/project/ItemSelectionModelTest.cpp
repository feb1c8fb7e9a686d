/*
 * Checks the model that holds the selected nodes and the focused translation of a project.
 * Selection changes travel through the project's undo stack as commands that do not count as
 * document changes, whereas focus changes are only signalled. The fixture records both signals, so
 * a test can compare the stack, the current state and what listeners were told. Further tests
 * cover how a selection resolves to concepts, what happens when selected nodes are destroyed, and
 * the check that nodes belong to the current project.
 */
#include "model/FolderNode.h"
#include "model/Translation.h"
#include "project/ItemSelectionModel.h"
#include "property/GUndoStack.h"
#include "property/GenericUndoCommandBase.h"
#include "property/PropertyValues.h"

#include "OpsTestSupport.h"
#include "support/LogCapture.h"

#include <QObject>

#include <gtest/gtest.h>

#include <tuple>

using namespace ModelTestSupport;
using namespace OpsTestSupport;

namespace {

using Selection = QList<TreeNode*>;
using FocusChange = std::tuple<ConceptNode*, Translation*, ConceptNode*, Translation*>;

// The tree is main / {f / {a, b}, c}. Building it pushes no commands, so the first selection in a
// test is step 1.
class ItemSelectionModelTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        createDefaultPrototypes();
        project = makeProject(gettextDefinition());
        addLanguage(project.data(), QStringLiteral("de-DE"));
        main = addPackageWithNode(project.data(), QStringLiteral("main"), {QStringLiteral("de-DE")});
        folder = addPathNode<FolderNode>(main, QStringLiteral("f"));
        a = addConcept(folder, QStringLiteral("a"), {QStringLiteral("de-DE")});
        b = addConcept(folder, QStringLiteral("b"), {QStringLiteral("de-DE")});
        c = addConcept(main, QStringLiteral("c"), {QStringLiteral("de-DE")});

        // Set before the signals are connected, so the recorded lists start out empty in each
        // test.
        model.setProject(project.data());
        QObject::connect(&model, &ItemSelectionModel::selectionChanged,
                         [this](const Selection& oldSelection, const Selection& newSelection) {
                             selectionChanges.append({oldSelection, newSelection});
                         });
        QObject::connect(&model, &ItemSelectionModel::focusChanged,
                         [this](ConceptNode* oldConcept, Translation* oldTranslation, ConceptNode* newConcept,
                                Translation* newTranslation) {
                             focusChanges.append({oldConcept, oldTranslation, newConcept, newTranslation});
                         });
    }

    QUndoStack* stack() const { return project->undoStack(); }

    // Declared before the model, so the model is destroyed first, while the nodes it refers to
    // still exist.
    ProjectPtr project;
    PackageNode* main = nullptr;
    FolderNode* folder = nullptr;
    ConceptNode* a = nullptr;
    ConceptNode* b = nullptr;
    ConceptNode* c = nullptr;
    ItemSelectionModel model;
    // Each entry holds the old selection first, then the new one.
    QList<QPair<Selection, Selection>> selectionChanges;
    QList<FocusChange> focusChanges;
};

// Selections are compared as ordered lists: {a, b} again is no change and emits nothing, but {b,
// a} is one.
TEST_F(ItemSelectionModelTest, SameListChangesNothingReorderedListIsAChange)
{
    model.setSelection({a, b});
    ASSERT_EQ(stack()->count(), 1);
    selectionChanges.clear();

    model.setSelection({a, b});
    EXPECT_EQ(stack()->count(), 1);
    EXPECT_EQ(stack()->index(), 1);
    EXPECT_TRUE(selectionChanges.isEmpty());

    model.setSelection({b, a});
    ASSERT_EQ(selectionChanges.size(), 1);
    EXPECT_EQ(selectionChanges.first().first, (Selection{a, b}));
    EXPECT_EQ(selectionChanges.first().second, (Selection{b, a}));
    EXPECT_EQ(model.selection(), (Selection{b, a}));
}

TEST_F(ItemSelectionModelTest, CommandIsASelectionChangeThatLeavesTheDocumentClean)
{
    stack()->setClean();
    model.setSelection({a});
    ASSERT_EQ(stack()->count(), 1);
    const auto* command = dynamic_cast<const GenericUndoCommandBase*>(stack()->command(0));
    ASSERT_NE(command, nullptr);
    EXPECT_EQ(command->text(), QStringLiteral("selection changed"));
    EXPECT_FALSE(command->changesDocument());
    // QUndoStack merges a new command into the last one only if their IDs match. Deriving the ID
    // from the model's address lets changes of the same model merge.
    EXPECT_EQ(command->id(), int(quint32(qHash(&model, size_t(0)))));
    // The Qt stack has moved off its clean index, so its own isClean() is false.
    // undoStackIsEffectivelyClean() looks past commands that do not change the document, until the
    // comment command below adds one that does.
    EXPECT_FALSE(stack()->isClean());
    EXPECT_TRUE(undoStackIsEffectivelyClean(stack()));

    c->setComment(QStringLiteral("x"), QStringLiteral("change comment"));
    EXPECT_FALSE(undoStackIsEffectivelyClean(stack()));
}

// Consecutive selections merge into one command that keeps the first old list and the last new
// one, here from nothing to {c}.
TEST_F(ItemSelectionModelTest, ARunOfChangesIsOneStepUntilASave)
{
    model.setSelection({a});
    model.setSelection({b});
    model.setSelection({c});
    ASSERT_EQ(stack()->count(), 1);
    selectionChanges.clear();

    stack()->undo();
    EXPECT_TRUE(model.selection().isEmpty()) << "back to the selection before the first call";
    // The undo jumps straight from {c} to nothing with one signal, without passing through {b} and
    // {a}.
    ASSERT_EQ(selectionChanges.size(), 1);
    EXPECT_EQ(selectionChanges.first().first, Selection{c});
    stack()->redo();
    EXPECT_EQ(model.selection(), Selection{c});

    // QUndoStack does not merge into a command at its clean index, as that would alter the saved
    // state. So {a} becomes step 2, {b} merges into it, and undoing step 2 leads back to {c}.
    stack()->setClean();
    model.setSelection({a});
    EXPECT_EQ(stack()->count(), 2) << "a change right after a save starts a new step";
    model.setSelection({b});
    EXPECT_EQ(stack()->count(), 2);
    stack()->undo();
    EXPECT_EQ(model.selection(), Selection{c});
}

TEST_F(ItemSelectionModelTest, OtherCommandsInBetweenStartANewStepAndSelectingEndsTheRedoHistory)
{
    model.setSelection({a});
    c->setComment(QStringLiteral("x"), QStringLiteral("change comment"));
    model.setSelection({b});
    // The comment command sits between the two selections, so they cannot merge: select a,
    // comment, select b.
    EXPECT_EQ(stack()->count(), 3);

    stack()->undo();
    stack()->undo();
    EXPECT_EQ(stack()->index(), 1);
    // Pushing first discards the two undone commands. The top is then the selection of a, and {c}
    // merges into it, so a single undo leads back to the empty selection.
    model.setSelection({c});
    EXPECT_EQ(stack()->count(), 1) << "the undone commands are gone, the change joins the step below";
    EXPECT_FALSE(stack()->canRedo());
    stack()->undo();
    EXPECT_TRUE(model.selection().isEmpty());
}

// Without a project there is no undo stack to push to, so the call is ignored even though the node
// itself is a valid one. The fixture's own stack stays untouched as well.
TEST_F(ItemSelectionModelTest, WithoutAProjectNothingHappens)
{
    ItemSelectionModel unattached;
    int signals_ = 0;
    QObject::connect(&unattached, &ItemSelectionModel::selectionChanged, [&signals_] { ++signals_; });
    unattached.setSelection({a});
    EXPECT_TRUE(unattached.selection().isEmpty());
    EXPECT_EQ(signals_, 0);
    EXPECT_EQ(stack()->count(), 0);
}

TEST_F(ItemSelectionModelTest, SetProjectEmptiesTheSelectionWithASignalAndKeepsTheFocus)
{
    model.setSelection({a});
    Translation* t = a->translation(QStringLiteral("de-DE"), QString());
    model.setFocus(a, t, 1, 1);
    selectionChanges.clear();
    focusChanges.clear();

    // Setting the same project again still resets the selection. The focus survives.
    model.setProject(project.data());
    EXPECT_TRUE(model.selection().isEmpty());
    // The panes showing the old IDs let go of them.
    ASSERT_EQ(selectionChanges.size(), 1);
    EXPECT_EQ(selectionChanges.first().first, QList<TreeNode*>{a});
    EXPECT_TRUE(selectionChanges.first().second.isEmpty());
    selectionChanges.clear();
    model.setProject(project.data());
    EXPECT_TRUE(selectionChanges.isEmpty()) << "nothing selected, nothing to say";
    EXPECT_TRUE(focusChanges.isEmpty());
    EXPECT_EQ(model.focusedConcept(), a);
    EXPECT_EQ(model.focusedTranslation(), t);
    // The single command is the one from selecting a; the reset itself is not undoable.
    EXPECT_EQ(stack()->count(), 1);

    // Emits the signal even though nothing changed, with the same list as old and new, so that
    // listeners can update themselves.
    model.refreshSelection();
    ASSERT_EQ(selectionChanges.size(), 1);
    EXPECT_EQ(selectionChanges.first().first, selectionChanges.first().second);
}

TEST_F(ItemSelectionModelTest, FocusSignalsOnlyWhenConceptOrTranslationChange)
{
    Translation* t = a->translation(QStringLiteral("de-DE"), QString());
    t->textProperty()->setValue(QStringLiteral("Hello world"));

    model.setFocus(a, t, 0, 0);
    ASSERT_EQ(focusChanges.size(), 1);
    EXPECT_EQ(focusChanges.first(), FocusChange(nullptr, nullptr, a, t));
    EXPECT_EQ(stack()->count(), 0) << "focus changes are no undo steps";

    // Only the cursor moved within the same concept and translation, so no signal follows, but the
    // positions are stored. Between 6 and 11 in "Hello world" lies "world".
    model.setFocus(a, t, 11, 6);
    EXPECT_EQ(focusChanges.size(), 1);
    EXPECT_EQ(model.cursorPosition(), 11);
    EXPECT_EQ(model.selectionStart(), 11);
    EXPECT_EQ(model.selectedText(), QStringLiteral("world"));

    model.setFocus(nullptr, nullptr, 0, 0);
    ASSERT_EQ(focusChanges.size(), 2);
    EXPECT_EQ(focusChanges.last(), FocusChange(a, t, nullptr, nullptr));
}

// The selected text runs from the smaller position to the larger one, whichever of them is the
// cursor. An anchor of 99 is cut to the text length 11, which leaves "world" from 6 on.
TEST_F(ItemSelectionModelTest, SelectedText)
{
    Translation* t = a->translation(QStringLiteral("de-DE"), QString());
    t->textProperty()->setValue(QStringLiteral("Hello world"));
    const struct
    {
        const char* name;
        Translation* translation;
        int cursor;
        int anchor;
        QString expected;
    } cases[] = {
        {"cursor equals anchor", t, 3, 3, QString()},
        {"no focused translation", nullptr, 0, 5, QString()},
        {"anchor before cursor", t, 5, 0, QStringLiteral("Hello")},
        {"cursor before anchor", t, 0, 5, QStringLiteral("Hello")},
        {"clipped to the text", t, 6, 99, QStringLiteral("world")},
    };
    for (const auto& c_ : cases) {
        SCOPED_TRACE(c_.name);
        // A case without a translation drops the concept too, so nothing at all is focused.
        model.setFocus(c_.translation ? a : nullptr, c_.translation, c_.cursor, c_.anchor);
        EXPECT_EQ(model.selectedText(), c_.expected);
    }
}

// Folders stand for all concepts below them, and a concept reached twice is listed once: {b,
// folder} gives a and b, not b twice.
TEST_F(ItemSelectionModelTest, SelectedConceptsExpandFoldersOnceEachInViewOrder)
{
    auto* empty = addPathNode<FolderNode>(main, QStringLiteral("empty"));
    const struct
    {
        const char* name;
        Selection selection;
        QList<ConceptNode*> expected;
    } cases[] = {
        {"folder and one of its concepts", {b, folder}, {a, b}},
        {"package", {main}, {c, a, b}},
        {"empty folder", {empty}, {}},
        {"concepts in any order", {c, a}, {c, a}},
    };
    for (const auto& c_ : cases) {
        SCOPED_TRACE(c_.name);
        model.setSelection(c_.selection);
        QList<ConceptNode*> concepts = model.selectedConcepts();
        // Compare as sets: the view order of folders and IDs is the tree's.
        EXPECT_EQ(QSet<ConceptNode*>(concepts.cbegin(), concepts.cend()),
                  QSet<ConceptNode*>(c_.expected.cbegin(), c_.expected.cend()));
        // The sets above would hide a duplicate, so the size is compared as well.
        EXPECT_EQ(concepts.size(), c_.expected.size());
    }
    model.setSelection({folder});
    EXPECT_EQ(model.selectedConcepts(), (QList<ConceptNode*>{a, b}));
}

TEST_F(ItemSelectionModelTest, SelectedConceptsOfOneFolderComeInDisplayOrder)
{
    // Collated, so "D" comes between "b" and "e", where code points would put
    // it first.
    ConceptNode* d = addConcept(folder, QStringLiteral("D"), {QStringLiteral("de-DE")});
    ConceptNode* e = addConcept(folder, QStringLiteral("e"), {QStringLiteral("de-DE")});
    // Each selection below has to come out as this list, whatever order it was made in. Duplicates
    // collapse: in the last case e is selected itself and also reached through its folder.
    const QList<ConceptNode*> ordered = {a, b, d, e};
    const struct
    {
        const char* name;
        Selection selection;
    } cases[] = {
        {"in order", {a, b, d, e}},
        {"reversed", {e, d, b, a}},
        {"in order but the last two", {a, b, e, d}},
        {"in code point order", {d, a, b, e}},
        {"one twice", {a, b, b, d, e}},
        {"an ID before its folder", {e, folder}},
    };
    for (const auto& c_ : cases) {
        SCOPED_TRACE(c_.name);
        model.setSelection(c_.selection);
        EXPECT_EQ(model.selectedConcepts(), ordered);
    }
}

// Only the first selected node counts, and from there the search follows first children down to a
// concept: outer, inner, deep. An empty folder in front gives null even though a is selected after
// it.
TEST_F(ItemSelectionModelTest, FirstSelectedConceptDescendsThroughFirstChildren)
{
    auto* empty = addPathNode<FolderNode>(main, QStringLiteral("0-empty"));
    auto* outer = addPathNode<FolderNode>(main, QStringLiteral("1-outer"));
    auto* inner = addPathNode<FolderNode>(outer, QStringLiteral("inner"));
    ConceptNode* deep = addConcept(inner, QStringLiteral("deep"), {});
    const struct
    {
        const char* name;
        Selection selection;
        ConceptNode* expected;
    } cases[] = {
        {"nothing", {}, nullptr},
        {"empty folder first", {empty, a}, nullptr},
        {"folder of a folder of a concept", {outer}, deep},
        {"a concept", {b, a}, b},
    };
    for (const auto& c_ : cases) {
        SCOPED_TRACE(c_.name);
        model.setSelection(c_.selection);
        EXPECT_EQ(model.firstSelectedConcept(), c_.expected);
        // value(0) on an empty list gives a null pointer, which covers the case with nothing
        // selected.
        EXPECT_EQ(model.firstSelectedNode(), c_.selection.value(0));
    }
}

TEST_F(ItemSelectionModelTest, DestroyedNodesLeaveSelectionAndFocus)
{
    Translation* t = a->translation(QStringLiteral("de-DE"), QString());
    // Listed twice, so that removing a has to take out both occurrences.
    model.setSelection({a, c, a});
    // The translation belongs to a while the focused concept is c. Destroying the translation must
    // therefore clear only that half of the focus.
    model.setFocus(c, t, 0, 0);
    selectionChanges.clear();
    focusChanges.clear();
    const int commands = stack()->count();

    // The list holds the only reference: removing raw destroys the item.
    removeRaw(a->translationsProperty(), t);
    ASSERT_EQ(focusChanges.size(), 1);
    EXPECT_EQ(focusChanges.first(), FocusChange(c, t, c, nullptr));
    EXPECT_EQ(model.focusedTranslation(), nullptr);

    removeRaw(folder->children(), a);
    ASSERT_EQ(selectionChanges.size(), 1);
    // The old list still holds the address of the destroyed node. It is good for comparing, but
    // must not be dereferenced.
    EXPECT_EQ(selectionChanges.first().first, (Selection{a, c, a}));
    EXPECT_EQ(selectionChanges.first().second, Selection{c});
    EXPECT_EQ(model.selection(), Selection{c});
    EXPECT_EQ(stack()->count(), commands) << "no undo command for a destroyed node";

    // The one left is still watched.
    removeRaw(main->children(), c);
    // The concept c was both selected and focused, so its destruction has to empty both.
    EXPECT_TRUE(model.selection().isEmpty());
    EXPECT_EQ(model.focusedConcept(), nullptr);
}

TEST_F(ItemSelectionModelTest, NodesRemovedUndoablyStaySelected)
{
    model.setSelection({a});
    // Unlike removeRaw(), this goes through an undo command that can bring the node back. The node
    // is not destroyed, so the model has no reason to drop it.
    folder->children()->remove(static_cast<Property*>(a), QStringLiteral("remove node"));
    EXPECT_EQ(model.selection(), Selection{a}) << "the undo stack keeps it alive";
}

// Selects just the top-level packages, not the folders and concepts inside them.
TEST_F(ItemSelectionModelTest, SelectAllTakesThePackages)
{
    auto* second = addPackageWithNode(project.data(), QStringLiteral("web"), {QStringLiteral("de-DE")});
    model.selectAll();
    EXPECT_EQ(model.selection(), (Selection{main, second}));
    model.clearSelection();
    EXPECT_TRUE(model.selection().isEmpty());
    // Selecting all and clearing again merge into one step, which now leads from empty to empty.
    EXPECT_EQ(stack()->count(), 1);
}

// A node of another project makes the check fail, and the log names that node. Nodes at any depth
// of the current project pass, as main, a and c show.
TEST_F(ItemSelectionModelTest, AllNodesInProjectLogsTheFirstStranger)
{
    ProjectPtr other = makeProject(gettextDefinition());
    ConceptNode* stranger = addConcept(other->folderNode(), QStringLiteral("stray"), {});
    EXPECT_TRUE(model.allNodesInProject({main, a, c}));

    // Created only now, so it captures the output of the failing check and not that of the passing
    // one above.
    LogCapture log;
    EXPECT_FALSE(model.allNodesInProject({a, stranger}));
    EXPECT_TRUE(log.text().contains(QStringLiteral("Property \"concept_node 'stray'\" is not part of current project")))
        << log.text().toStdString();
}

} // namespace
