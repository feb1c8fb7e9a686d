/*
 * Exercises the undo command that keeps an old and a new value and applies them to a target
 * through one of its setters. Most tests push it through a property's edit method and judge
 * merging by the command count, the undo text and the value after undo. Others build commands
 * directly, to call mergeWith and id without a stack in between. Where notifications matter, an
 * observer writes them to a Journal, and the shared ChangeManager is reset first.
 */
#include "property/GenericUndoCommand.h"

#include "property/ChangeManager.h"
#include "property/PropertyTestTypes.h"
#include "support/TestSupport.h"

#include <QUndoStack>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

namespace {

// A target with two setters, for merges that must tell setters apart.
class TwoSetters
{
public:
    void setA(const QString& value) { a = value; }
    void setB(const QString& value) { b = value; }
    QString a;
    QString b;
};

using TwoSettersCommand = GenericUndoCommand<TwoSetters, void (TwoSetters::*)(const QString&), QString>;

// Holds a target for each kind of case in the table, so that all the step functions can share one
// signature.
struct Targets {
    StringProperty text;
    TestProperty<double> number;
    TwoSetters two;
};

} // namespace

TEST(GenericUndoCommand, ConsecutiveEditsOfOneTargetMerge)
{
    QUndoStack stack;
    StringProperty p;
    p.edit(&stack, QStringLiteral("a"), QStringLiteral("t1"));
    p.edit(&stack, QStringLiteral("ab"), QStringLiteral("t2"));
    p.edit(&stack, QStringLiteral("abc"), QStringLiteral("t3"));
    ASSERT_EQ(stack.count(), 1);
    // A merged command takes the text of the latest edit but keeps the old value of the first, so
    // one undo leads from "abc" past "ab" and "a" to the starting value.
    EXPECT_EQ(stack.undoText(), QStringLiteral("t3"));
    EXPECT_EQ(p.value(), QStringLiteral("abc"));
    stack.undo();
    EXPECT_EQ(p.value(), QString());
    stack.redo();
    EXPECT_EQ(p.value(), QStringLiteral("abc"));
}

TEST(GenericUndoCommand, MergingReachesOnlyTheCommandBelow)
{
    QUndoStack stack;
    StringProperty a;
    StringProperty b;
    a.edit(&stack, QStringLiteral("1"), QStringLiteral("edit a"));
    b.edit(&stack, QStringLiteral("1"), QStringLiteral("edit b"));
    // QUndoStack offers a new command only to the one directly below it. That is the edit of b, so
    // the earlier edit of a is out of reach.
    a.edit(&stack, QStringLiteral("2"), QStringLiteral("edit a"));
    EXPECT_EQ(stack.count(), 3);
}

TEST(GenericUndoCommand, EditAfterSaveStartsANewCommand)
{
    QUndoStack stack;
    StringProperty p;
    p.edit(&stack, QStringLiteral("a"), QStringLiteral("t"));
    // QUndoStack does not merge into the command that ends at the clean index. If it did, the
    // saved value "a" could no longer be reached by undo.
    stack.setClean();
    p.edit(&stack, QStringLiteral("ab"), QStringLiteral("t"));
    EXPECT_EQ(stack.count(), 2);
    stack.undo();
    EXPECT_EQ(p.value(), QStringLiteral("a"));
    EXPECT_TRUE(stack.isClean());
}

TEST(GenericUndoCommand, EditsThatDoNotChainStaySeparate)
{
    struct Case {
        const char* name;
        std::function<void(QUndoStack*, Targets&)> edits;
    } cases[] = {
        {"value changed in between without a command",
         [](QUndoStack* stack, Targets& t) {
             StringProperty& p = t.text;
             p.edit(stack, QStringLiteral("a"), QStringLiteral("t"));
             // The raw setter pushes nothing. The first command ends at "a" while the next starts
             // from "x", and merging them would lose the "x" on undo.
             p.setValue(QStringLiteral("x"));
             p.edit(stack, QStringLiteral("xy"), QStringLiteral("t"));
         }},
        {"not mergeable",
         [](QUndoStack* stack, Targets& t) {
             StringProperty& p = t.text;
             // The values chain from "a" to "ab", so the false flag alone keeps these two apart.
             p.edit(stack, QStringLiteral("a"), QStringLiteral("t"), false);
             p.edit(stack, QStringLiteral("ab"), QStringLiteral("t"), false);
         }},
        {"other setter of the same target",
         [](QUndoStack* stack, Targets& t) {
             TwoSetters& target = t.two;
             // The values are chosen to chain: the first command ends at "a" and the second starts
             // from "a". Only the different setters can prevent the merge.
             pushGenericUndoCommand(stack, &target, &TwoSetters::setA, QString(), QStringLiteral("a"),
                                    QStringLiteral("t"), true, true);
             pushGenericUndoCommand(stack, &target, &TwoSetters::setB, QStringLiteral("a"), QStringLiteral("b"),
                                    QStringLiteral("t"), true, true);
         }},
        {"NaN never chains",
         [](QUndoStack* stack, Targets& t) {
             TestProperty<double>& p = t.number;
             const double nan = std::numeric_limits<double>::quiet_NaN();
             // NaN compares unequal to itself, so the new value of this command does not match the
             // old value of the next, though both are NaN.
             p.edit(stack, nan, QStringLiteral("t"));
             p.edit(stack, 1.0, QStringLiteral("t"));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Targets targets;
        QUndoStack stack;
        c.edits(&stack, targets);
        // Each case makes two edits, so a count of 2 means that nothing merged.
        EXPECT_EQ(stack.count(), 2);
    }
}

TEST(GenericUndoCommand, RefusesToMergeAnotherTarget)
{
    // Merge ids of two targets may collide; the target test still keeps them apart.
    TwoSetters first;
    TwoSetters second;
    TwoSettersCommand a(&first, &TwoSetters::setA, QString(), QStringLiteral("x"), QStringLiteral("t"), true, true);
    TwoSettersCommand b(&second, &TwoSetters::setA, QStringLiteral("x"), QStringLiteral("y"), QStringLiteral("t"),
                        true, true);
    // Called directly because a stack asks for a merge only when the ids agree. Setter and values
    // fit here, so the refusal comes from the target alone.
    EXPECT_FALSE(a.mergeWith(&b));
    TwoSettersCommand c(&first, &TwoSetters::setA, QStringLiteral("x"), QStringLiteral("y"), QStringLiteral("u"),
                        true, true);
    // Same target, same setter and chaining values, "x" to "x", so this one is taken in, along
    // with its text "u".
    EXPECT_TRUE(a.mergeWith(&c));
    EXPECT_EQ(a.text(), QStringLiteral("u"));
}

TEST(GenericUndoCommand, MergeIdFollowsTheTarget)
{
    TwoSetters target;
    // The last two flags, mergeable and document change, are set opposite ways in the two
    // commands, so swapping them would show.
    const TwoSettersCommand mergeable(&target, &TwoSetters::setA, QString(), QStringLiteral("x"), QString(), true, false);
    const TwoSettersCommand single(&target, &TwoSetters::setA, QString(), QStringLiteral("x"), QString(), false, true);
    // The id is the hash of the target's address with seed 0, cut to 32 bits and read as a signed
    // int. Different targets can therefore share an id.
    EXPECT_EQ(mergeable.id(), int(quint32(qHash(&target, size_t(0)))));
    EXPECT_FALSE(mergeable.changesDocument());
    // QUndoStack takes an id of -1 to mean that the command does not merge.
    EXPECT_EQ(single.id(), -1);
    EXPECT_TRUE(single.changesDocument());
}

TEST(GenericUndoCommand, EqualValuesPushNothing)
{
    QUndoStack stack;
    StringProperty p(QStringLiteral("a"));
    // Old and new value are equal, so the edit ends before a command is pushed.
    p.edit(&stack, QStringLiteral("a"), QStringLiteral("t"));
    EXPECT_EQ(stack.count(), 0);
}

TEST(GenericUndoCommand, UndoAndRedoNotifyThroughTheRawSetter)
{
    ChangeManager::instance()->reset();
    Journal journal;
    QUndoStack stack;
    StringProperty p;
    journal.name(&p, QStringLiteral("p"));
    RecordingObserver o1(&journal, QStringLiteral("o1"));
    p.addObserver(&o1);

    p.edit(&stack, QStringLiteral("a"), QStringLiteral("t"));
    stack.undo();
    stack.redo();
    // The edit notifies as well, because pushing a command runs its redo: one entry each for edit,
    // undo and redo.
    EXPECT_EQ(journal.take(), QStringList(3, QStringLiteral("o1 changed p")));
}

TEST(GenericUndoCommand, EditBackToTheFirstValueStaysOnTheStack)
{
    ChangeManager::instance()->reset();
    Journal journal;
    QUndoStack stack;
    stack.setClean();
    StringProperty p;
    RecordingObserver o1(&journal, QStringLiteral("o1"));
    p.addObserver(&o1);
    p.edit(&stack, QStringLiteral("a"), QStringLiteral("t"));
    p.edit(&stack, QString(), QStringLiteral("t"));
    // The second edit merges, since the clean index is 0 and not 1. The merged command changes
    // nothing but is not removed, so the stack stays unclean.
    EXPECT_EQ(stack.count(), 1);
    EXPECT_FALSE(stack.isClean());

    // Undo and redo set the value it already has, so nobody hears of them.
    journal.take();
    stack.undo();
    stack.redo();
    EXPECT_EQ(journal.take(), QStringList());
}
