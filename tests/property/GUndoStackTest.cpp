/*
 * Exercises the undo stack helpers: the check whether a stack is effectively clean, the dump of a
 * stack to the log, and the undo that also discards the undone command. The commands come from
 * edits of two string properties, one counted as document content and the other as view state. The
 * clean check runs a table of step functions, each on a fresh document and stack. The dump tests
 * open a LogCapture before they dump, then compare the captured text.
 */
#include "property/GUndoStack.h"

#include "property/PropertyTestTypes.h"
#include "support/LogCapture.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

struct Document {
    StringProperty text;
    StringProperty selection; // stands for view state: its commands do not change the document
};

void editText(QUndoStack* stack, Document& doc, const QString& value)
{
    doc.text.edit(stack, value, QStringLiteral("change text"));
}

// The two flags let the command merge and mark it as one that does not change the document;
// editText leaves both at their defaults.
void select(QUndoStack* stack, Document& doc, const QString& value)
{
    doc.selection.edit(stack, value, QStringLiteral("selection changed"), true, false);
}

} // namespace

TEST(GUndoStack, EffectivelyCleanIgnoresOnlyViewStateCommands)
{
    struct Case {
        const char* name;
        std::function<void(QUndoStack*, Document&)> steps;
        bool expected;
    } cases[] = {
        {"at the clean index", [](QUndoStack* s, Document& d) { editText(s, d, QStringLiteral("a")); s->setClean(); },
         true},
        {"no clean index",
         [](QUndoStack* s, Document& d) {
             // resetClean sets the clean index to -1, so there is no saved state to compare with,
             // and even a stack of view state alone is not clean.
             select(s, d, QStringLiteral("a"));
             s->resetClean();
         },
         false},
        {"view state changed after the save",
         [](QUndoStack* s, Document& d) {
             s->setClean();
             select(s, d, QStringLiteral("a"));
             select(s, d, QStringLiteral("ab")); // merges into one command
         },
         true},
        {"view state undone below the clean index",
         [](QUndoStack* s, Document& d) {
             select(s, d, QStringLiteral("a"));
             s->setClean();
             // The index is now 0 and the clean index 1, so the commands between the two have to
             // be judged in this direction as well.
             s->undo();
         },
         true},
        {"document changed after view state",
         [](QUndoStack* s, Document& d) {
             s->setClean();
             select(s, d, QStringLiteral("a"));
             editText(s, d, QStringLiteral("a"));
         },
         false},
        {"document change undone below the clean index",
         [](QUndoStack* s, Document& d) {
             editText(s, d, QStringLiteral("a"));
             s->setClean();
             s->undo();
         },
         false},
        {"macro of view state only",
         [](QUndoStack* s, Document& d) {
             // The macro is a single command with the selection edit as its child. It counts as a
             // document change although the child does not.
             s->setClean();
             s->beginMacro(QStringLiteral("m"));
             select(s, d, QStringLiteral("a"));
             s->endMacro();
         },
         false},
        {"text edited back to the saved value",
         [](QUndoStack* s, Document& d) {
             s->setClean();
             // Both edits merge into one command that ends where it began. It still lies between
             // the clean index 0 and the index 1, and commands are judged, not values.
             editText(s, d, QStringLiteral("a"));
             editText(s, d, QString());
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Document doc;
        // Declared after the document and so destroyed before it, while the properties that its
        // commands act on still exist.
        GUndoStack stack;
        c.steps(&stack, doc);
        EXPECT_EQ(undoStackIsEffectivelyClean(&stack), c.expected);
    }
}

TEST(GUndoStack, DumpOfAnEmptyStack)
{
    GUndoStack stack;
    LogCapture log;
    dumpUndoStack(&stack);
    const QStringList lines = log.text().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 2) << log.text().toStdString();
    for (const QString& line : lines) {
        EXPECT_TRUE(line.startsWith(QStringLiteral("WARN |"))) << line.toStdString();
        EXPECT_TRUE(line.contains(QStringLiteral("| GUndoStack "))) << line.toStdString();
    }
    EXPECT_TRUE(lines.at(0).endsWith(QStringLiteral("| ----- "))) << lines.at(0).toStdString();
    EXPECT_TRUE(lines.at(1).endsWith(QStringLiteral("| clean index: 0 "))) << lines.at(1).toStdString();
}

TEST(GUndoStack, DumpListsTheCommandsBelowTheIndex)
{
    GUndoStack stack;
    Document doc;
    editText(&stack, doc, QStringLiteral("a"));
    stack.setClean();
    select(&stack, doc, QStringLiteral("a"));
    editText(&stack, doc, QStringLiteral("b"));
    // Three commands remain, with the index at 2 and the clean index at 1. The undone edit to "b"
    // is command 2 and must not be listed.
    stack.undo();

    LogCapture log;
    dumpUndoStack(&stack);
    const QString text = log.text();
    EXPECT_TRUE(text.contains(QStringLiteral("| 0 \"change text\" \n"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("| 1 \"selection changed\" \n"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("| 2 "))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("| clean index: 1 \n"))) << text.toStdString();
}

TEST(GUndoStack, DumpFollowsTheCategoryMask)
{
    GUndoStack stack;
    LogCapture log;
    // The level is set on the shared server instance, so it is put back right after the dump;
    // otherwise later tests would find the category muted.
    GLogServer::instance()->setLevel(QStringLiteral("GUndoStack"), GLogServer::Critical);
    dumpUndoStack(&stack);
    GLogServer::instance()->setLevel(QStringLiteral("GUndoStack"), GLogServer::AllLevels);
    EXPECT_EQ(log.text(), QString());
}

TEST(GUndoStack, UndoAndDiscardLastLeavesNoRedo)
{
    GUndoStack stack;
    Document doc;
    editText(&stack, doc, QStringLiteral("a"));
    stack.setClean();
    select(&stack, doc, QStringLiteral("x"));
    // A plain Qt command, so the helpers also have to cope with commands that are not made by a
    // property edit.
    pushUndoCommand(&stack, new QUndoCommand(QStringLiteral("plain")));
    ASSERT_EQ(stack.count(), 3);

    // The first call drops the plain command and the second the selection, which takes the count
    // from 3 to 1 and the index back to the clean index.
    undoAndDiscardLast(&stack);
    undoAndDiscardLast(&stack);
    EXPECT_EQ(stack.count(), 1);
    EXPECT_EQ(stack.index(), 1);
    // An ordinary undo would keep both commands for redo.
    EXPECT_FALSE(stack.canRedo());
    EXPECT_TRUE(stack.isClean());
    EXPECT_EQ(doc.selection.value(), QString());
    EXPECT_EQ(doc.text.value(), QStringLiteral("a"));
}
