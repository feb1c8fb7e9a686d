/*
 * Checks that a start and a finish command inside an undo macro turn the edits between them into
 * one bulk operation, in both directions. Running forwards, the start command raises
 * ChangeManager's bulk depth and the finish command lowers it; on undo the macro runs backwards,
 * so the two swap roles. Announcements wait until the outermost bracket closes. The fixture
 * records which property was announced and, separately, the values visible at that moment.
 */
#include "property/FinishBulkOperationCommand.h"
#include "property/StartBulkOperationCommand.h"

#include "property/ChangeManager.h"
#include "property/PropertyTestTypes.h"
#include "support/TestSupport.h"

#include <QUndoStack>

#include <gtest/gtest.h>

#include <functional>

namespace {

class BulkOperationCommandsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ChangeManager::instance()->reset();
        journal.name(&a, QStringLiteral("A"));
        journal.name(&b, QStringLiteral("B"));
        a.addObserver(&observer);
        b.addObserver(&observer);
        // Every notification must find the whole run, undo or redo in place.
        observer.onChanged = [this](Observable*) { seen.append(a.value() + QLatin1Char('/') + b.value()); };
    }
    void TearDown() override { EXPECT_EQ(ChangeManager::instance()->bulkDepth(), 0); }

    // A macro bracketed by the two commands, the way BulkOperation builds it.
    void bulkMacro(const QString& text, const std::function<void()>& changes)
    {
        stack.beginMacro(text);
        stack.push(new StartBulkOperationCommand);
        changes();
        stack.push(new FinishBulkOperationCommand);
        stack.endMacro();
    }

    Journal journal;
    StringProperty a;
    StringProperty b;
    RecordingObserver observer{&journal, QStringLiteral("o")};
    QStringList seen;
    QUndoStack stack;
};

} // namespace

TEST_F(BulkOperationCommandsTest, EachChangedPropertyIsAnnouncedOncePerRunUndoAndRedo)
{
    bulkMacro(QStringLiteral("edit"), [&] {
        a.edit(&stack, QStringLiteral("1"), QStringLiteral("a"), false);
        a.edit(&stack, QStringLiteral("2"), QStringLiteral("a"), false);
        a.edit(&stack, QStringLiteral("3"), QStringLiteral("a"), false);
        b.edit(&stack, QStringLiteral("x"), QStringLiteral("b"), false);
    });
    // Three edits of a collapse into one announcement, and both snapshots read 3/x because
    // delivery starts only after b's edit.
    EXPECT_EQ(journal.take(), (QStringList{QStringLiteral("o changed A"), QStringLiteral("o changed B")}));
    EXPECT_EQ(seen, (QStringList{QStringLiteral("3/x"), QStringLiteral("3/x")}));
    seen.clear();

    stack.undo();
    // Undo reverts b first and a last, so B is announced before A; both are already empty when the
    // first call arrives.
    EXPECT_EQ(journal.take(), (QStringList{QStringLiteral("o changed B"), QStringLiteral("o changed A")}));
    EXPECT_EQ(seen, (QStringList{QStringLiteral("/"), QStringLiteral("/")}));
    seen.clear();

    stack.redo();
    EXPECT_EQ(journal.take(), (QStringList{QStringLiteral("o changed A"), QStringLiteral("o changed B")}));
    EXPECT_EQ(seen, (QStringList{QStringLiteral("3/x"), QStringLiteral("3/x")}));
}

TEST_F(BulkOperationCommandsTest, NestedMacroDeliversAtTheOuterFinish)
{
    stack.beginMacro(QStringLiteral("outer"));
    stack.push(new StartBulkOperationCommand);
    bulkMacro(QStringLiteral("inner"), [&] {
        // One level comes from the outer start command, the other from the one bulkMacro pushed.
        EXPECT_EQ(ChangeManager::instance()->bulkDepth(), 2);
        a.edit(&stack, QStringLiteral("1"), QStringLiteral("a"));
    });
    // The inner finish only lowers the depth from 2 to 1, so A stays queued until the outer
    // finish.
    EXPECT_EQ(journal.take(), QStringList());
    b.edit(&stack, QStringLiteral("1"), QStringLiteral("b"));
    stack.push(new FinishBulkOperationCommand);
    stack.endMacro();
    EXPECT_EQ(journal.take(), (QStringList{QStringLiteral("o changed A"), QStringLiteral("o changed B")}));
}

TEST_F(BulkOperationCommandsTest, MacroOfOnlyTheTwoCommandsDeliversNothing)
{
    bulkMacro(QStringLiteral("empty"), [] {});
    // Undo has to open and close a bulk operation of its own, or the depth would not return to 0.
    stack.undo();
    EXPECT_EQ(ChangeManager::instance()->bulkDepth(), 0);
    stack.redo();
    EXPECT_EQ(journal.take(), QStringList());
}

TEST_F(BulkOperationCommandsTest, CommandsCarryFixedTextsAndNeverMerge)
{
    StartBulkOperationCommand start;
    FinishBulkOperationCommand finish;
    EXPECT_EQ(start.text(), QStringLiteral("start bulk operation"));
    EXPECT_EQ(finish.text(), QStringLiteral("finish bulk operation"));
    // QUndoStack tries no merge for commands with id -1, so each bracket stays a separate child of
    // its macro.
    EXPECT_EQ(start.id(), -1);
    EXPECT_EQ(finish.id(), -1);
}
