/*
 * Exercises the scope guard that wraps edits in an undo macro and, with its bulk flag set, in a
 * bulk operation as well. The guard acts when its scope ends: it closes the macro, lets the queued
 * notifications out, and then keeps, drops or reverts the macro, depending on discardIfEmpty() and
 * discard(). That is why the tests open an inner block and look at the stack after it. The last
 * part runs the same load with undo recording on and suspended, and expects equal values and
 * notifications but no commands in the suspended run.
 */
#include "property/BulkOperation.h"

#include "core/Error.h"
#include "property/ChangeManager.h"
#include "property/GProject.h"
#include "property/GUndoStack.h"
#include "property/PropertyList.h"
#include "property/PropertyTestTypes.h"
#include "property/PropertyTreeTestTypes.h"
#include "support/LogCapture.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

class BulkOperationTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ChangeManager::instance()->reset();
        journal.name(&a, QStringLiteral("A"));
        journal.name(&b, QStringLiteral("B"));
        a.addObserver(&observer);
        b.addObserver(&observer);
        // A saved document with one change on the stack.
        a.edit(&stack, QStringLiteral("saved"), QStringLiteral("first"));
        // The clean mark sits at index 1, so the stack is clean again only when undo or a discard
        // brings the index back there.
        stack.setClean();
        // Drops the announcement of the first edit, so each test's journal starts empty.
        journal.take();
    }
    void TearDown() override { EXPECT_EQ(ChangeManager::instance()->bulkDepth(), 0); }

    QStringList childTexts(int index) const
    {
        QStringList texts;
        // command() returns null for an index outside the stack, which makes the loop end at once
        // and the result an empty list.
        const QUndoCommand* macro = stack.command(index);
        for (int i = 0; macro && i < macro->childCount(); ++i)
            texts.append(macro->child(i)->text());
        return texts;
    }

    Journal journal;
    StringProperty a;
    StringProperty b;
    RecordingObserver observer{&journal, QStringLiteral("o")};
    GUndoStack stack;
};

// What a guard may not change when it drops itself.
struct StackState {
    int count;
    int index;
    bool clean;
    QString undoText;
    int bulkDepth;

    // The depth comes from the ChangeManager singleton and not from the stack, so take both
    // snapshots outside the guard; inside it the depth would differ by one.
    static StackState of(const QUndoStack& stack)
    {
        return {stack.count(), stack.index(), stack.isClean(), stack.undoText(), ChangeManager::instance()->bulkDepth()};
    }
    bool operator==(const StackState& o) const
    {
        return count == o.count && index == o.index && clean == o.clean && undoText == o.undoText
            && bulkDepth == o.bulkDepth;
    }
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// StackState; a failed comparison then prints the fields instead of raw bytes.
void PrintTo(const StackState& s, std::ostream* os)
{
    *os << "{count " << s.count << ", index " << s.index << ", clean " << s.clean << ", undo text \""
        << s.undoText.toStdString() << "\", depth " << s.bulkDepth << "}";
}

} // namespace

TEST_F(BulkOperationTest, EmptyGuardWithDiscardIfEmptyLeavesTheStackAsItWas)
{
    const StackState before = StackState::of(stack);
    {
        BulkOperation op(&stack, QStringLiteral("nothing to do"), true);
        op.discardIfEmpty();
        // The bulk operation is open although nothing has been edited; a dropped guard must
        // therefore close it as well as remove the macro.
        EXPECT_EQ(ChangeManager::instance()->bulkDepth(), 1);
    }
    EXPECT_EQ(StackState::of(stack), before);
    // A macro that was merely undone would still be waiting as a redo step.
    EXPECT_FALSE(stack.canRedo());
    EXPECT_EQ(journal.take(), QStringList());
}

TEST_F(BulkOperationTest, OneChangeMakesAMacroOfThreeChildren)
{
    {
        BulkOperation op(&stack, QStringLiteral("change things"), true);
        op.discardIfEmpty();
        a.edit(&stack, QStringLiteral("new"), QStringLiteral("change a"));
    }
    // The saved edit is command 0 and the guard's macro is command 1.
    ASSERT_EQ(stack.count(), 2);
    EXPECT_EQ(stack.undoText(), QStringLiteral("change things"));
    EXPECT_EQ(childTexts(1), (QStringList{QStringLiteral("start bulk operation"), QStringLiteral("change a"),
                                          QStringLiteral("finish bulk operation")}));
    // Closing the macro moved the index from 1 to 2, away from the clean mark.
    EXPECT_FALSE(stack.isClean());
}

TEST_F(BulkOperationTest, BulkGuardNotifiesOnceAtTheEnd)
{
    {
        BulkOperation op(&stack, QStringLiteral("change things"), true);
        a.edit(&stack, QStringLiteral("1"), QStringLiteral("change a"));
        b.edit(&stack, QStringLiteral("1"), QStringLiteral("change b"));
        a.edit(&stack, QStringLiteral("2"), QStringLiteral("change a"));
        EXPECT_EQ(journal.take(), QStringList());
    }
    // In the order of each property's last change: A, B, A on the way there,
    // A, B, A again on the way back.
    EXPECT_EQ(journal.take(), (QStringList{QStringLiteral("o changed B"), QStringLiteral("o changed A")}));

    stack.undo();
    EXPECT_EQ(journal.take(), (QStringList{QStringLiteral("o changed B"), QStringLiteral("o changed A")}));
    // One undo takes back all three edits, and index 1 is the clean mark again.
    EXPECT_EQ(a.value(), QStringLiteral("saved"));
    EXPECT_TRUE(stack.isClean());
}

TEST_F(BulkOperationTest, DiscardRevertsTheChanges)
{
    const StackState before = StackState::of(stack);
    {
        BulkOperation op(&stack, QStringLiteral("live preview"), true);
        a.edit(&stack, QStringLiteral("1"), QStringLiteral("change a"));
        b.edit(&stack, QStringLiteral("1"), QStringLiteral("change b"));
        // Only asks for the revert. The edits stay in place until the guard ends, which is why the
        // journal below holds announcements from both directions.
        op.discard();
    }
    EXPECT_EQ(a.value(), QStringLiteral("saved"));
    // b had no value before the guard, so the revert takes it back to an empty string.
    EXPECT_EQ(b.value(), QString());
    EXPECT_FALSE(stack.canRedo());
    EXPECT_EQ(StackState::of(stack), before);
    // Done and undone: each once at the end of the guard, once after the revert.
    EXPECT_EQ(journal.take(), (QStringList{QStringLiteral("o changed A"), QStringLiteral("o changed B"),
                                           QStringLiteral("o changed B"), QStringLiteral("o changed A")}));
}

TEST_F(BulkOperationTest, GuardWithoutBulkFlagIsDroppedOnlyWithoutChildren)
{
    // Both cases call discardIfEmpty(). With no edits the macro goes and the count stays 1; with
    // one edit it stays and the count becomes 2.
    struct Case {
        const char* name;
        int edits;
        int expectedCount;
    } cases[] = {
        {"no children", 0, 1},
        {"one child", 1, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        {
            BulkOperation op(&stack, QStringLiteral("add id"), false);
            op.discardIfEmpty();
            for (int i = 0; i < c.edits; ++i)
                b.edit(&stack, QStringLiteral("x"), QStringLiteral("change b"));
            // Without the bulk flag, observers hear at once.
            EXPECT_EQ(journal.take().size(), c.edits);
        }
        EXPECT_EQ(stack.count(), c.expectedCount);
        EXPECT_FALSE(stack.canRedo());
        // Steps over the top command, the saved edit in the first case and the guard's macro in
        // the second. The redo brings the index back, so the second case starts from a count of 1
        // again.
        stack.undo();
        stack.redo();
        journal.take();
    }
}

TEST_F(BulkOperationTest, NestedGuardCannotDiscard)
{
    {
        BulkOperation outer(&stack, QStringLiteral("outer"), true);
        {
            BulkOperation inner(&stack, QStringLiteral("inner"), true);
            a.edit(&stack, QStringLiteral("1"), QStringLiteral("change a"));
            inner.discard(); // refused by the stack, which warns
        }
        // The end of the inner guard lowered the depth from 2 to 1, and A is still queued for the
        // outer one.
        EXPECT_EQ(ChangeManager::instance()->bulkDepth(), 1);
        EXPECT_EQ(journal.take(), QStringList());
    }
    EXPECT_EQ(a.value(), QStringLiteral("1"));
    ASSERT_EQ(stack.count(), 2);
    // The refused inner macro remains as one child between the outer brackets, with its edit
    // inside it.
    EXPECT_EQ(childTexts(1), (QStringList{QStringLiteral("start bulk operation"), QStringLiteral("inner"),
                                          QStringLiteral("finish bulk operation")}));
    EXPECT_EQ(journal.take(), QStringList{QStringLiteral("o changed A")});
}

TEST_F(BulkOperationTest, ClosesTheMacroWhenTheOperationThrows)
{
    try {
        BulkOperation op(&stack, QStringLiteral("failing"), true);
        a.edit(&stack, QStringLiteral("1"), QStringLiteral("change a"));
        // Unwinding destroys the guard before the handler runs. The macro is closed with its
        // finish command and keeps the edit, so an exception does not roll back by itself; the
        // caller can still undo.
        throw Error(QStringLiteral("refused"));
    } catch (const Error&) {
    }
    ASSERT_EQ(stack.count(), 2);
    EXPECT_EQ(childTexts(1).size(), 3);
    EXPECT_EQ(journal.take(), QStringList{QStringLiteral("o changed A")});
    stack.undo();
    EXPECT_EQ(a.value(), QStringLiteral("saved"));
}

TEST_F(BulkOperationTest, ObserverThatThrowsIsLoggedAndTheMacroStaysBalanced)
{
    // Fails on the first call only, so the later undo and redo deliver normally.
    bool fail = true;
    observer.onChanged = [&](Observable*) {
        if (fail) {
            fail = false;
            throw Error(QStringLiteral("observer refused"));
        }
    };
    LogCapture log;
    {
        BulkOperation op(&stack, QStringLiteral("change things"), true);
        a.edit(&stack, QStringLiteral("1"), QStringLiteral("change a"));
        b.edit(&stack, QStringLiteral("1"), QStringLiteral("change b"));
    }
    const QString text = log.text();
    // The exception surfaces while the guard is ending. Leaving a destructor it would end the
    // program, so it has to turn into a log entry there.
    EXPECT_TRUE(text.contains(QStringLiteral("CRIT |"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("observer refused"))) << text.toStdString();
    ASSERT_EQ(stack.count(), 2);
    // The finish command must be in the macro even though its delivery failed; without it a later
    // undo or redo would leave the depth unbalanced.
    EXPECT_EQ(childTexts(1).last(), QStringLiteral("finish bulk operation"));
    journal.take();

    // Undo and redo still open and close one bulk operation each.
    stack.undo();
    EXPECT_EQ(ChangeManager::instance()->bulkDepth(), 0);
    stack.redo();
    EXPECT_EQ(ChangeManager::instance()->bulkDepth(), 0);
    // Announced at once only if no bulk operation is left open. last() is needed because the
    // journal also holds what undo and redo delivered.
    a.setValue(QStringLiteral("later"));
    EXPECT_EQ(journal.take().last(), QStringLiteral("o changed A"));
}

namespace {

// Counts how often its effect is applied. The counter is not owned and has to outlive every call
// of redo().
class RedoCountingCommand : public QUndoCommand
{
public:
    explicit RedoCountingCommand(int* redos)
        : QUndoCommand(QStringLiteral("count"))
        , m_redos(redos)
    {
    }
    void redo() override { ++*m_redos; }

private:
    int* m_redos;
};

// What a load leaves behind for outside eyes; two runs are compared through it, field by field.
struct LoadResult {
    QStringList notifications;
    QStringList values;
    int redos = 0;
};

// Edits of every kind that record commands, inside nested bulk operations, as
// a load makes them.
LoadResult runLoad(GProject* project, bool suspended)
{
    ChangeManager::instance()->reset();
    QUndoStack* stack = project->undoStack();
    // Held by pointer because the suspension is optional, yet has to last beyond the if and cover
    // every edit up to the return.
    std::unique_ptr<UndoRecordingSuspension> suspension;
    if (suspended)
        suspension = std::make_unique<UndoRecordingSuspension>(stack);
    Journal journal;
    StringProperty a;
    StringProperty b;
    PropertyList list(project, true, QStringLiteral("item"));
    RecordingObserver observer{&journal, QStringLiteral("o")};
    journal.name(&a, QStringLiteral("A"));
    journal.name(&b, QStringLiteral("B"));
    journal.name(&list, QStringLiteral("L"));
    a.addObserver(&observer);
    b.addObserver(&observer);
    list.addObserver(&observer);
    // This reference keeps the item alive after the list lets go of it, so the raw pointer passed
    // to remove() below stays valid.
    const QSharedPointer<Property> gone(new KeyedItem(project, QStringLiteral("gone")));
    // Added without a text, ahead of the load, and adds nothing to the undo stack: the recorded
    // run ends with the load macro as its single command.
    list.add(gone);
    journal.take();

    LoadResult result;
    {
        BulkOperation load(stack, QStringLiteral("load"), true);
        a.edit(stack, QStringLiteral("1"), QStringLiteral("change a"));
        {
            BulkOperation add(stack, QStringLiteral("add"), true);
            add.discardIfEmpty();
            b.edit(stack, QStringLiteral("1"), QStringLiteral("change b"));
            list.add(QSharedPointer<Property>(new KeyedItem(project, QStringLiteral("x"))), QStringLiteral("add x"));
            list.add(QSharedPointer<Property>(new KeyedItem(project, QStringLiteral("a"))), QStringLiteral("add a"));
        }
        {
            // Nothing of its own: dropped when recording, nothing to drop when not.
            BulkOperation nothing(stack, QStringLiteral("nothing"), true);
            nothing.discardIfEmpty();
        }
        list.remove(gone.data(), QStringLiteral("remove gone"));
        // A second edit of a at the end moves its announcement behind those of properties last
        // changed earlier.
        a.edit(stack, QStringLiteral("2"), QStringLiteral("change a"));
        // redo() has to run exactly once in either mode: QUndoStack's push calls it when
        // recording, and a suspended stack must not skip it.
        pushUndoCommand(stack, new RedoCountingCommand(&result.redos));
        // Suspension turns off commands only; the bulk operation still holds notifications back
        // until load goes out of scope.
        EXPECT_TRUE(journal.take().isEmpty());
    }
    result.notifications = journal.take();
    result.values = QStringList{a.value(), b.value()};
    for (const QSharedPointer<Property>& item : list.items())
        result.values.append(item->key());
    return result;
}

} // namespace

TEST(UndoRecordingSuspension, LoadEndsInTheSameStateWithTheSameNotificationsAndNoCommands)
{
    GProject recording;
    const LoadResult recorded = runLoad(&recording, false);
    // All the nested guards and edits end up inside one macro, so a single undo takes back the
    // load.
    EXPECT_EQ(recording.undoStack()->count(), 1);
    EXPECT_FALSE(recording.undoStack()->isClean());

    GProject suspended;
    const LoadResult direct = runLoad(&suspended, true);
    EXPECT_EQ(direct.notifications, recorded.notifications);
    EXPECT_EQ(direct.values, recorded.values);
    // The values are a = 2 and b = 1, followed by the item keys. The item x was added before a but
    // comes after it, and the removed one is missing.
    EXPECT_EQ(direct.values, QStringList({QStringLiteral("2"), QStringLiteral("1"), QStringLiteral("a"),
                                          QStringLiteral("x")}));
    EXPECT_EQ(direct.redos, 1);
    EXPECT_EQ(recorded.redos, 1);
    EXPECT_EQ(suspended.undoStack()->count(), 0);
    EXPECT_TRUE(suspended.undoStack()->isClean());
    EXPECT_EQ(ChangeManager::instance()->bulkDepth(), 0);

    // Recording resumes when the scope ends, also when scopes nest.
    {
        const UndoRecordingSuspension outer(suspended.undoStack());
        {
            const UndoRecordingSuspension inner(suspended.undoStack());
        }
        // The end of the inner scope must not switch recording back on while the outer one lasts.
        EXPECT_TRUE(isUndoRecordingSuspended(suspended.undoStack()));
    }
    EXPECT_FALSE(isUndoRecordingSuspended(suspended.undoStack()));
    StringProperty later;
    later.edit(suspended.undoStack(), QStringLiteral("x"), QStringLiteral("change"));
    EXPECT_EQ(suspended.undoStack()->count(), 1);
}
