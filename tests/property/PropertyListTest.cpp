/*
 * Exercises the property list through its public calls: sorted and unsorted insertion, lookup,
 * removal, replacement, equality, the typed variant, and the one that leaves parents alone. The
 * tests rest on one split: an edit given a text pushes a command on the project's undo stack,
 * while the same edit without a text changes the list at once and leaves the stack alone. After an
 * edit they check the order of keys, the parent pointers and the number of commands. Weak pointers
 * show who still owns an item once the list has let go of it.
 */
#include "property/PropertyList.h"
#include "property/PropertyListT.h"
#include "property/PropertyListWithoutParentHandling.h"

#include "core/Error.h"
#include "core/WorkPulse.h"
#include "property/ChangeManager.h"
#include "property/GProject.h"
#include "property/GUndoStack.h"
#include "property/PropertyTestTypes.h"
#include "property/PropertyTreeTestTypes.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <thread>

namespace {

using Items = PropertyList::Items;

// Holds the project whose undo stack the tests inspect. Lists declared in a test body are
// destroyed before this fixture, so the project outlives them.
class PropertyListTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Both the change manager and the comparison counter are shared by all tests in the
        // process. Without the reset, a test would start with whatever the one before it left
        // behind.
        ChangeManager::instance()->reset();
        KeyedItem::comparisons = 0;
    }

    // The item comes back in no list and without a list parent. A test that keeps the returned
    // pointer also keeps the item alive, so tests about lifetime hold a weak pointer instead.
    QSharedPointer<Property> item(const QString& key) { return QSharedPointer<Property>(new KeyedItem(&project, key)); }

    // Keys in list order, so one comparison checks content, order and length together. Items with
    // equal keys look the same here; tests that must tell them apart compare pointers.
    QStringList keys(const PropertyList& list) const
    {
        QStringList result;
        for (int i = 0; i < list.count(); ++i)
            result.append(list.at(i)->key());
        return result;
    }

    // Counts top-level commands only: a macro is one, whatever it contains. Undone commands still
    // count until a new push or a clear drops them.
    int commands() const { return project.undoStack()->count(); }

    GProject project;
};

} // namespace

TEST_F(PropertyListTest, SortedListInsertsAfterEqualKeysAndFindsTheFirst)
{
    PropertyList list(&project, true, QStringLiteral("item"));
    // Two objects with the same key, kept by pointer, because only identity shows which of them
    // comes first.
    const auto b1 = item(QStringLiteral("b"));
    const auto b2 = item(QStringLiteral("b"));
    list.add(b1);
    list.add(item(QStringLiteral("a")));
    list.add(b2);
    list.add(item(QStringLiteral("c")));
    EXPECT_EQ(keys(list), QStringList({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("b"), QStringLiteral("c")}));
    EXPECT_EQ(list.sharedAt(1), b1);
    EXPECT_EQ(list.sharedAt(2), b2);
    // Below the last key, so found by bisection; still after the equal ones.
    const auto b3 = item(QStringLiteral("b"));
    // The list is a, b1, b2, c at this point. The new item goes in at index 3, behind both equal
    // keys and before c, which moves to index 4.
    list.add(b3);
    EXPECT_EQ(list.sharedAt(3), b3);
    EXPECT_EQ(list.find(QStringLiteral("b")), b1.data());
    EXPECT_EQ(list.find(QStringLiteral("c")), list.at(4));
    // One missing key falls between existing ones and the other past the end, so both ways for a
    // search to miss are covered.
    EXPECT_EQ(list.find(QStringLiteral("bb")), nullptr);
    EXPECT_EQ(list.find(QStringLiteral("z")), nullptr);
    EXPECT_EQ(b1->parent(), &list);
}

TEST_F(PropertyListTest, KeyNotBelowTheLastOneAppendsAfterOneComparison)
{
    PropertyList list(&project, true, QStringLiteral("item"));
    list.add(item(QStringLiteral("a")));
    // An empty list has no last key to compare with, so the first add costs nothing.
    EXPECT_EQ(KeyedItem::comparisons, 0);
    // Ascending input is the cheap path: one look at the last item is enough to append. The second
    // "c" shows that an equal key takes this path too.
    for (const char* key : {"b", "c", "c"}) {
        SCOPED_TRACE(key);
        KeyedItem::comparisons = 0;
        list.add(item(QString::fromLatin1(key)));
        EXPECT_EQ(KeyedItem::comparisons, 1);
    }
    // A key below the last one leaves the fast path and still has to land in order, at the front
    // part of the list.
    list.add(item(QStringLiteral("a")));
    EXPECT_EQ(keys(list),
              QStringList({QStringLiteral("a"), QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"),
                           QStringLiteral("c")}));
}

TEST_F(PropertyListTest, FindExaminesOnlyTheFirstOfARunOfEquivalentKeys)
{
    // These items order "B" and "b" as equivalent although their keys differ. A search for "b"
    // therefore stops at the first of the run, which is "B", sees a different key and returns
    // null, even though "b" sits at index 1. Callers cannot rely on find to walk through a run of
    // equivalent keys.
    PropertyList list(&project, true, QStringLiteral("item"));
    list.add(QSharedPointer<Property>(new CaseInsensitiveItem(&project, QStringLiteral("B"))));
    list.add(QSharedPointer<Property>(new CaseInsensitiveItem(&project, QStringLiteral("b"))));
    EXPECT_EQ(keys(list), QStringList({QStringLiteral("B"), QStringLiteral("b")}));
    EXPECT_EQ(list.find(QStringLiteral("b")), nullptr);
    EXPECT_EQ(list.find(QStringLiteral("B")), list.at(0));
}

TEST_F(PropertyListTest, UnsortedListAppendsAndFindsInListOrder)
{
    // Without sorting, equal keys need not be neighbours, so the find result is the first match
    // from the front: index 0, not index 2.
    PropertyList list(&project, false, QStringLiteral("item"));
    list.add(item(QStringLiteral("b")));
    list.add(item(QStringLiteral("a")));
    list.add(item(QStringLiteral("b")));
    EXPECT_EQ(keys(list), QStringList({QStringLiteral("b"), QStringLiteral("a"), QStringLiteral("b")}));
    EXPECT_EQ(list.find(QStringLiteral("b")), list.at(0));
    EXPECT_EQ(list.find(QStringLiteral("c")), nullptr);
}

TEST_F(PropertyListTest, UndoOfAnAddDetachesTheItemAndRedoBringsTheSameObjectBack)
{
    PropertyList list(&project, true, QStringLiteral("item"));
    // The list takes ownership of the raw pointer when it is added. From then on the pointer only
    // serves to check that redo restores this object and not a copy.
    auto* b = new KeyedItem(&project, QStringLiteral("b"));
    list.add(item(QStringLiteral("a")));
    list.add(b, QStringLiteral("add b"));
    ASSERT_EQ(commands(), 1);
    EXPECT_EQ(project.undoStack()->undoText(), QStringLiteral("add b"));
    // A second strong reference, so reading the parent through the raw pointer stays valid while
    // the item is out of the list.
    const QSharedPointer<Property> held = list.sharedAt(1);
    EXPECT_EQ(held.data(), b);

    project.undoStack()->undo();
    EXPECT_EQ(keys(list), QStringList({QStringLiteral("a")}));
    EXPECT_EQ(b->parent(), nullptr);
    project.undoStack()->redo();
    EXPECT_EQ(list.at(1), b);
    EXPECT_EQ(b->parent(), &list);

    // List commands never merge.
    list.add(item(QStringLiteral("c")), QStringLiteral("add c"));
    EXPECT_EQ(commands(), 2);
}

// Single adds and removals are undone by index; a run of them into the middle
// of a sorted list must come back exactly, step by step, and redo again.
TEST_F(PropertyListTest, RunOfAddsAndRemovalsUndoesAndRedoesStepByStep)
{
    // The states run a e, a c e, a b c e, a b e, a b d e, b d e. That makes six snapshots for five
    // commands, and the recorded indexes lie at the front and in the middle, where a wrong one
    // would change the order.
    PropertyList list(&project, true, QStringLiteral("item"));
    list.add(item(QStringLiteral("a")));
    list.add(item(QStringLiteral("e")));
    // The two raw adds before this leave no command, so this snapshot is the furthest point undo
    // can reach.
    QList<QStringList> states{keys(list)};
    list.add(item(QStringLiteral("c")), QStringLiteral("add"));
    states << keys(list);
    list.add(item(QStringLiteral("b")), QStringLiteral("add"));
    states << keys(list);
    list.remove(2, QStringLiteral("remove"));
    states << keys(list);
    list.add(item(QStringLiteral("d")), QStringLiteral("add"));
    states << keys(list);
    list.remove(0, QStringLiteral("remove"));
    states << keys(list);
    ASSERT_EQ(states.last(), QStringList({QStringLiteral("b"), QStringLiteral("d"), QStringLiteral("e")}));

    // The last snapshot is the current state, so undoing starts by comparing with the one before
    // it, index 4 of 0 to 5.
    for (int step = int(states.size()) - 2; step >= 0; --step) {
        project.undoStack()->undo();
        EXPECT_EQ(keys(list), states.at(step)) << "undo to state " << step;
    }
    for (int step = 1; step < int(states.size()); ++step) {
        project.undoStack()->redo();
        EXPECT_EQ(keys(list), states.at(step)) << "redo to state " << step;
    }
    // Matching keys would not reveal an item put back without its parent, so the parents are
    // checked separately.
    for (int i = 0; i < list.count(); ++i)
        EXPECT_EQ(list.at(i)->parent(), &list);
}

// A raw edit between an index command and its undo (a rule that keeps one
// item per type does that) shifts the items under the recorded index.
TEST_F(PropertyListTest, IndexCommandsFindTheirItemAfterARawEditInBetween)
{
    // Each case makes one undoable edit, then a raw one the stack knows nothing of, then undoes
    // and redoes the first.
    struct Case
    {
        const char* name;
        bool sorted;
        QStringList start;
        // The undoable edit: add the key, or remove the item at the index.
        QString added;
        // Minus one selects the add; zero or more selects the removal, and the added key is then
        // ignored.
        int removedAt;
        std::function<void(PropertyList&)> rawEdit;
        QStringList afterUndo;
        QStringList afterRedo;
    };
    const auto k = [](std::initializer_list<const char*> names) {
        QStringList list;
        for (const char* name : names)
            list << QString::fromLatin1(name);
        return list;
    };
    // In the clamped case, b is removed from index 2 of x a b, and the raw removal of x leaves
    // only a. Undo cannot insert at 2 in a list of one, so b goes to the end, giving a b. In the
    // case that would break the order, c left index 1 and a raw b took that place; inserting at 1
    // would give a c b e, so c goes in by key instead: a b c e.
    const Case cases[] = {
        {"undo of an add after a raw removal in front", false, k({"x", "a"}), QStringLiteral("b"), -1,
         [](PropertyList& list) { list.remove(1); }, k({"x"}), k({"x", "b"})},
        {"undo of an add whose item a raw removal took", false, k({"x", "a"}), QStringLiteral("b"), -1,
         [](PropertyList& list) { list.remove(2); }, k({"x", "a"}), k({"x", "a", "b"})},
        {"undo of a removal after a raw removal: clamped", false, k({"x", "a", "b"}), QString(), 2,
         [](PropertyList& list) { list.remove(0); }, k({"a", "b"}), k({"a"})},
        {"sorted: the recorded index would break the order", true, k({"a", "c", "e"}), QString(), 1,
         [this](PropertyList& list) { list.add(item(QStringLiteral("b"))); }, k({"a", "b", "c", "e"}),
         k({"a", "b", "e"})},
        {"sorted: the recorded index still fits", true, k({"a", "c", "e"}), QString(), 1,
         [this](PropertyList& list) { list.add(item(QStringLiteral("f"))); }, k({"a", "c", "e", "f"}),
         k({"a", "e", "f"})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A project for each case starts it with an empty stack, so the single undo below can only
        // hit the edit under test.
        GProject local;
        PropertyList list(&local, c.sorted, QStringLiteral("item"));
        for (const QString& key : c.start)
            list.add(QSharedPointer<Property>(new KeyedItem(&local, key)));
        if (c.removedAt >= 0)
            list.remove(c.removedAt, QStringLiteral("remove"));
        else
            list.add(QSharedPointer<Property>(new KeyedItem(&local, c.added)), QStringLiteral("add"));
        c.rawEdit(list);

        local.undoStack()->undo();
        EXPECT_EQ(keys(list), c.afterUndo);
        local.undoStack()->redo();
        EXPECT_EQ(keys(list), c.afterRedo);
        for (int i = 0; i < list.count(); ++i)
            EXPECT_EQ(list.at(i)->parent(), &list);
    }
}

TEST_F(PropertyListTest, RemovingAnItemHeldTwiceIsOneStepAndUndoRestoresBothPlaces)
{
    // Removal by pointer takes out every entry of the item, unlike removal by index, which takes
    // one. Both entries go in one command, so a single undo must bring x y x back with the parent
    // set again.
    PropertyList list(&project, false, QStringLiteral("item"));
    const auto x = item(QStringLiteral("x"));
    list.add(x);
    list.add(item(QStringLiteral("y")));
    list.add(x);
    list.remove(x.data(), QStringLiteral("remove x"));
    EXPECT_EQ(commands(), 1);
    EXPECT_EQ(keys(list), QStringList({QStringLiteral("y")}));
    EXPECT_EQ(x->parent(), nullptr);
    project.undoStack()->undo();
    EXPECT_EQ(list.sharedAt(0), x);
    EXPECT_EQ(list.sharedAt(2), x);
    EXPECT_EQ(x->parent(), &list);
}

TEST_F(PropertyListTest, RemovalByIdentityFromASortedListFindsEveryEntryOfTheItem)
{
    struct Case {
        const char* name;
        QStringList keys;      // added in this order (raw)
        int removed;           // index in keys of the item removed
        // Only the sign is read here. The second add goes through the sorted insert, which chooses
        // the place by key: b added again to a b c gives a b b c.
        int alsoAt;            // the same item added again at this position of keys, or -1
        const char* renamedTo; // the item's key changed afterwards without sort, or null
    };
    const Case cases[] = {
        {"single entry among equal keys", {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("b"), QStringLiteral("c")}, 2, -1, nullptr},
        {"held twice", {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}, 1, 1, nullptr},
        {"out of key order after a rename", {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}, 0, -1, "z"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The project is shared by the cases, so the stack is emptied to let the command count
        // start from zero each time.
        project.undoStack()->clear();
        PropertyList list(&project, true, QStringLiteral("item"));
        QList<QSharedPointer<Property>> added;
        for (const QString& key : c.keys) {
            added.append(item(key));
            list.add(added.last());
        }
        const QSharedPointer<Property> removed = added.at(c.removed);
        if (c.alsoAt >= 0)
            list.add(removed);
        // Changing the key in place leaves the list as z b c, out of order. A bisection for "z"
        // would look behind c and miss the item at index 0, so removal must still find it by
        // identity.
        if (c.renamedTo)
            static_cast<KeyedItem*>(removed.data())->setValue(QString::fromLatin1(c.renamedTo));
        // A copy of the shared pointers in order. Comparing against it after undo checks the
        // objects and their exact places, including a place the sort order would not give.
        const Items before = list.items();

        list.remove(removed.data(), QStringLiteral("remove"));
        EXPECT_EQ(commands(), 1);
        EXPECT_FALSE(list.items().contains(removed));
        EXPECT_EQ(list.count(), before.size() - (c.alsoAt >= 0 ? 2 : 1));
        EXPECT_EQ(removed->parent(), nullptr);
        project.undoStack()->undo();
        EXPECT_EQ(list.items(), before);
        project.undoStack()->redo();
        EXPECT_FALSE(list.items().contains(removed));
        // An item the list does not hold pushes nothing.
        list.remove(removed.data(), QStringLiteral("remove"));
        EXPECT_EQ(commands(), 1);
    }
}

TEST_F(PropertyListTest, UndoableEditsThatChangeNothingPushNothing)
{
    PropertyList empty(&project, false, QStringLiteral("item"));
    PropertyList list(&project, false, QStringLiteral("item"));
    list.add(item(QStringLiteral("a")));
    list.add(item(QStringLiteral("b")));
    // Has the same key as an item in the list but is another object, so a removal that went by key
    // would wrongly take the held one. It may live on the stack because the list never takes it
    // in.
    KeyedItem absent(&project, QStringLiteral("a"));
    struct Case {
        const char* name;
        std::function<void()> edit;
    };
    // An edit that changes nothing must not leave an undo step that does nothing when the user
    // triggers it.
    const Case cases[] = {
        {"clear of an empty list", [&] { empty.clear(QStringLiteral("clear")); }},
        {"remove of an absent item", [&] { list.remove(&absent, QStringLiteral("remove")); }},
        {"setItems with the same items", [&] { list.setItems(Items(list.items()), QStringLiteral("set")); }},
        {"sort of an ordered list", [&] { list.sort(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.edit();
        EXPECT_EQ(commands(), 0);
    }
}

TEST_F(PropertyListTest, SortPushesSortListWhenTheOrderChanges)
{
    // An unsorted list can still be sorted on request. The call takes no text and yet is undoable,
    // with a fixed text of its own, and undo restores the order of insertion.
    PropertyList list(&project, false, QStringLiteral("item"));
    for (const char* key : {"c", "a", "b"})
        list.add(item(QString::fromLatin1(key)));
    list.sort();
    ASSERT_EQ(commands(), 1);
    EXPECT_EQ(project.undoStack()->undoText(), QStringLiteral("sort list"));
    EXPECT_EQ(keys(list), QStringList({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}));
    project.undoStack()->undo();
    EXPECT_EQ(keys(list), QStringList({QStringLiteral("c"), QStringLiteral("a"), QStringLiteral("b")}));
}

TEST_F(PropertyListTest, UndoableRemoveAndClearKeepTheItemsAliveForUndo)
{
    PropertyList list(&project, false, QStringLiteral("item"));
    list.add(item(QStringLiteral("a")));
    list.add(item(QStringLiteral("b")));
    // A weak pointer keeps the test from holding the item itself: if it is still alive after the
    // removal, the command is what holds it.
    const QWeakPointer<Property> a = list.sharedAt(0);
    list.remove(0, QStringLiteral("remove a"));
    EXPECT_EQ(keys(list), QStringList({QStringLiteral("b")}));
    EXPECT_FALSE(a.isNull());
    list.clear(QStringLiteral("clear"));
    EXPECT_TRUE(list.isEmpty());
    EXPECT_EQ(commands(), 2);
    // Undo runs backwards: the first step returns b to the cleared list, the second puts a back at
    // index 0 in front of it.
    project.undoStack()->undo();
    project.undoStack()->undo();
    EXPECT_EQ(keys(list), QStringList({QStringLiteral("a"), QStringLiteral("b")}));
    EXPECT_EQ(list.at(0), a.toStrongRef().data());
}

TEST_F(PropertyListTest, RawRemoveNotifiesWhileTheItemStillExists)
{
    PropertyList list(&project, false, QStringLiteral("item"));
    list.add(item(QStringLiteral("a")));
    const QWeakPointer<Property> a = list.sharedAt(0);
    Journal journal;
    RecordingObserver observer(&journal, QStringLiteral("o"));
    bool aliveWhenTold = false;
    // Records two things at the moment of the notice: the item still exists, and its parent is
    // already cleared. An observer may therefore look at the removed item, but not through its
    // parent.
    observer.onChanged = [&](Observable*) { aliveWhenTold = !a.isNull() && a.toStrongRef()->parent() == nullptr; };
    list.addObserver(&observer);
    list.remove(0);
    EXPECT_TRUE(aliveWhenTold);
    // With no command to hold it, the item dies by the time the call returns.
    EXPECT_TRUE(a.isNull());
    EXPECT_EQ(commands(), 0);
}

TEST_F(PropertyListTest, RawSetItemsMovesParentsAndNotifiesOnce)
{
    PropertyList list(&project, true, QStringLiteral("item"));
    // One item leaves, one stays and two arrive. The one that stays is the delicate one: detaching
    // all old items after attaching the new ones would leave it without a parent.
    const auto old = item(QStringLiteral("old"));
    const auto kept = item(QStringLiteral("kept"));
    list.add(old);
    list.add(kept);
    CountingObserver observer;
    list.addObserver(&observer);
    // The order is taken as given, even by a sorted list.
    const Items items = {item(QStringLiteral("z")), kept, item(QStringLiteral("a"))};
    list.setItems(items);
    // Replacing the whole content is one change to an observer, however many items move.
    EXPECT_EQ(observer.changes, 1);
    EXPECT_EQ(old->parent(), nullptr);
    EXPECT_EQ(kept->parent(), &list);
    EXPECT_EQ(keys(list), QStringList({QStringLiteral("z"), QStringLiteral("kept"), QStringLiteral("a")}));
}

TEST_F(PropertyListTest, ValueEqualityComparesPositionByPosition)
{
    // Builds a list holding one string property for each value, in the given order. The list owns
    // the properties, and as a temporary it lives until the end of the comparison.
    const auto make = [&](const QStringList& values, bool sorted) {
        auto list = std::make_unique<PropertyList>(&project, sorted, QStringLiteral("item"));
        for (const QString& value : values)
            list->add(new PropertyString(&project, value));
        return list;
    };
    const QString a = QStringLiteral("a");
    const QString b = QStringLiteral("b");
    EXPECT_TRUE(make({}, false)->valueEquals(*make({}, true)));
    // Sorting is a trait of the list and not part of its value; the typed list below shows the
    // same for the item tag and the list class.
    EXPECT_TRUE(make({a, b}, false)->valueEquals(*make({a, b}, true)));
    EXPECT_FALSE(make({a, b}, false)->valueEquals(*make({b, a}, false)));
    EXPECT_FALSE(make({a}, false)->valueEquals(*make({a, b}, false)));
    EXPECT_FALSE(make({}, false)->valueEquals(PropertyString(&project, QString())));
    PropertyListT<PropertyString> typed(&project, false, QStringLiteral("other"));
    typed.add(new PropertyString(&project, a));
    EXPECT_TRUE(make({a}, false)->valueEquals(typed));

    // A list with this computed item is unequal even to itself, so valueEquals must not take a
    // shortcut when both sides are the same object.
    PropertyList withComputed(&project, false, QStringLiteral("item"));
    withComputed.add(new ConstantComputed(&project));
    EXPECT_FALSE(withComputed.valueEquals(withComputed));
}

TEST_F(PropertyListTest, TypedListRefusesNullAndForeignItemsWithoutChange)
{
    PropertyListT<KeyedItem> list(&project, true, QStringLiteral("language"));
    list.add(new KeyedItem(&project, QStringLiteral("a")));
    // Lives on the stack on purpose. A list that took ownership before checking the class would
    // end up deleting it, so the check has to come first.
    PropertyInt foreign(&project, 1);
    struct Case {
        const char* name;
        std::function<void()> add;
    };
    // The casts pick the overloads taking the base class, which the compiler lets through with any
    // property; only the check at run time can refuse them. Null is refused with the same error as
    // a foreign class, through the typed overloads as well.
    const Case cases[] = {
        {"undoable raw pointer", [&] { list.add(static_cast<Property*>(&foreign), QStringLiteral("add")); }},
        {"undoable shared", [&] { list.add(QSharedPointer<Property>(new PropertyInt(&project, 1)), QStringLiteral("add")); }},
        {"raw pointer", [&] { list.add(static_cast<Property*>(&foreign)); }},
        {"raw shared", [&] { list.add(QSharedPointer<Property>(new PropertyInt(&project, 1))); }},
        {"null raw pointer", [&] { list.add(static_cast<Property*>(nullptr), QStringLiteral("add")); }},
        {"null shared", [&] { list.add(QSharedPointer<Property>()); }},
        {"typed null", [&] { list.add(static_cast<KeyedItem*>(nullptr), QStringLiteral("add")); }},
        {"typed null shared", [&] { list.add(QSharedPointer<KeyedItem>(), QStringLiteral("add")); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            c.add();
            ADD_FAILURE() << "no exception";
        } catch (const ErrorTypeConflict& error) {
            // The message names the item tag the list was built with, so it tells which list
            // refused the item.
            EXPECT_EQ(error.message(),
                      QStringLiteral("cannot add property to list (expected item tag 'language'): wrong type"));
        }
        EXPECT_EQ(list.count(), 1);
        EXPECT_EQ(commands(), 0);
        EXPECT_EQ(foreign.parent(), nullptr);
    }
}

TEST_F(PropertyListTest, TypedAccessChecksTheItemClass)
{
    PropertyListT<KeyedItem> list(&project, false, QStringLiteral("item"));
    const QSharedPointer<Property> foreign(new PropertyInt(&project, 1));
    // The untyped raw setter lets anything in, as the list's undo commands do.
    list.setItems(Items{item(QStringLiteral("a")), foreign});
    EXPECT_EQ(list.at(0)->value(), QStringLiteral("a"));
    EXPECT_EQ(list.sharedAt(0)->key(), QStringLiteral("a"));
    EXPECT_EQ(list.find(QStringLiteral("a")), list.at(0));
    EXPECT_EQ(list.find(QString()), nullptr);
    for (const bool shared : {false, true}) {
        SCOPED_TRACE(shared);
        try {
            // The two getters return different types, which a conditional expression could not
            // combine; casting both to void gives it one type.
            shared ? (void)list.sharedAt(1) : (void)list.at(1);
            ADD_FAILURE() << "no exception";
        } catch (const ErrorTypeConflict& error) {
            EXPECT_EQ(error.message(),
                      QStringLiteral("element at index 1 in list (expected item tag 'item') has wrong type"));
        }
    }
}

TEST_F(PropertyListTest, TypedAddsTakeSubclassesAndTypedSetItemsSortsASortedList)
{
    PropertyListT<KeyedItem> list(&project, true, QStringLiteral("item"));
    // The first add passes a shared pointer and the second a raw one, both to a subclass of the
    // item type. They arrive as b, a and are sorted to a, b, with one command each.
    list.add(QSharedPointer<CaseInsensitiveItem>::create(&project, QStringLiteral("b")), QStringLiteral("add"));
    list.add(new CaseInsensitiveItem(&project, QStringLiteral("a")), QStringLiteral("add"));
    EXPECT_EQ(keys(list), QStringList({QStringLiteral("a"), QStringLiteral("b")}));
    EXPECT_EQ(commands(), 2);

    // The element type selects the typed setter, which puts d, c in order as c, d. The untyped
    // setter keeps the given order even in a sorted list.
    list.setItems(QList<QSharedPointer<KeyedItem>>{QSharedPointer<KeyedItem>::create(&project, QStringLiteral("d")),
                                                   QSharedPointer<KeyedItem>::create(&project, QStringLiteral("c"))});
    EXPECT_EQ(keys(list), QStringList({QStringLiteral("c"), QStringLiteral("d")}));
    EXPECT_EQ(list.itemTagOf(list.at(0)), QStringLiteral("item"));
}

TEST_F(PropertyListTest, UndoableEditWithoutAProjectThrowsAndLeavesTheItemWithTheCaller)
{
    // An undoable edit needs the project's stack, and here there is none. The add must fail before
    // it takes ownership, since the item is on the stack and would otherwise be deleted by the
    // list.
    PropertyList list(nullptr, false, QStringLiteral("item"));
    KeyedItem onStack(nullptr, QStringLiteral("a"));
    EXPECT_THROW(list.add(&onStack, QStringLiteral("add")), Error);
    EXPECT_TRUE(list.isEmpty());
    EXPECT_EQ(onStack.parent(), nullptr);
    // Clearing an empty list has nothing to record, so it returns without ever needing the
    // project.
    EXPECT_NO_THROW(list.clear(QStringLiteral("clear")));
}

TEST_F(PropertyListTest, DestructionDetachesRemainingItemsAndLeavesRemovedOnesToTheirCommands)
{
    auto list = std::make_unique<PropertyList>(&project, false, QStringLiteral("item"));
    const auto kept = item(QStringLiteral("kept"));
    list->add(kept);
    list->add(item(QStringLiteral("removed")));
    // After the removal the command is the sole owner of this item, which is why it outlives the
    // list and dies when the stack is cleared.
    const QWeakPointer<Property> removed = list->sharedAt(1);
    list->remove(1, QStringLiteral("remove"));
    list.reset();
    // The test still holds this item, so a parent pointer left in place would point to the
    // destroyed list.
    EXPECT_EQ(kept->parent(), nullptr);
    ASSERT_FALSE(removed.isNull());
    EXPECT_EQ(removed.toStrongRef()->parent(), nullptr);
    project.undoStack()->clear();
    EXPECT_TRUE(removed.isNull());
}

TEST_F(PropertyListTest, ListWithoutParentHandlingLeavesParentsToTheRealOwner)
{
    PropertyList owner(&project, false, QStringLiteral("item"));
    const auto a = item(QStringLiteral("a"));
    owner.add(a);
    // A second list showing items that belong to another. Neither assigning the items nor
    // destroying the mirror may touch their parent, or the owner's items would lose their link to
    // it.
    auto mirror = std::make_unique<PropertyListWithoutParentHandling>(&project);
    EXPECT_FALSE(mirror->isSorted());
    EXPECT_EQ(mirror->itemTag(), QStringLiteral("item"));
    CountingObserver observer;
    mirror->addObserver(&observer);
    mirror->assignItems(Items{a});
    EXPECT_EQ(observer.changes, 1);
    EXPECT_EQ(mirror->at(0), a.data());
    EXPECT_EQ(a->parent(), &owner);
    mirror.reset();
    EXPECT_EQ(a->parent(), &owner);
    // A list being destroyed tells nobody: its observers would meet half an object.
    EXPECT_EQ(observer.changes, 1);
}

// Every kind of list command, inside a macro too, hands its items over: what
// the history alone held lives on in the caller's hands, not in the clear.
TEST_F(PropertyListTest, TakenUndoHistoryHandsOverTheItemsOfEveryListCommand)
{
    PropertyList list(&project, false, QStringLiteral("item"));
    // The lambda's local pointer is gone when it returns, so the removal command is left as the
    // only owner. The next two blocks do the same for a replaced item and for one added and
    // removed inside a macro.
    const QWeakPointer<Property> removed = [&] {
        const auto one = item(QStringLiteral("removed"));
        list.add(one);
        list.remove(0, QStringLiteral("remove"));
        return one.toWeakRef();
    }();
    const QWeakPointer<Property> replaced = [&] {
        const auto one = item(QStringLiteral("replaced"));
        list.add(one);
        list.setItems(Items{item(QStringLiteral("new"))}, QStringLiteral("set items"));
        return one.toWeakRef();
    }();
    const QWeakPointer<Property> inMacro = [&] {
        const auto one = item(QStringLiteral("in macro"));
        project.undoStack()->beginMacro(QStringLiteral("macro"));
        list.add(one, QStringLiteral("add"));
        list.remove(one.data(), QStringLiteral("remove"));
        project.undoStack()->endMacro();
        return one.toWeakRef();
    }();
    // Records where it is deleted.
    struct PlainCommand : QUndoCommand {
        std::thread::id* deletedOn;
        explicit PlainCommand(std::thread::id* where) : QUndoCommand(QStringLiteral("plain")), deletedOn(where) {}
        // The thread that runs the destructor is the one that deletes the command, so comparing
        // this id with the test's own thread shows where the deletion took place.
        ~PlainCommand() override { *deletedOn = std::this_thread::get_id(); }
    };
    std::thread::id deletedOn;
    project.undoStack()->push(new PlainCommand(&deletedOn));
    // Removal, replacement, macro and plain command; the macro's two children are not counted.
    ASSERT_EQ(commands(), 4);
    QList<int> indexes;
    QList<bool> cleans;
    // Connected after the pushes, so the lists collect only what taking the history announces.
    QObject::connect(project.undoStack(), &QUndoStack::indexChanged, [&indexes](int index) { indexes << index; });
    QObject::connect(project.undoStack(), &QUndoStack::cleanChanged, [&cleans](bool clean) { cleans << clean; });

    int beats = 0;
    Items taken;
    {
        // The pulse lives only in this block, so the beats counted belong to the call inside it.
        const WorkPulse pulse([&beats] { ++beats; }, 0);
        taken = takeUndoHistory(project.undoStack());
    }
    EXPECT_EQ(commands(), 0);
    EXPECT_NE(deletedOn, std::this_thread::get_id()) << "the plain commands are deleted aside";
    EXPECT_EQ(indexes, QList<int>{0}) << "announced once, as a clear announces";
    EXPECT_EQ(cleans, QList<bool>{true});
    // Four top-level commands and two children make six, so a count of the top level alone would
    // fall short of five.
    EXPECT_GE(beats, 5) << "a beat after each command, the children of a macro too";
    for (const auto& [name, weak] : {std::pair{"removed", removed}, std::pair{"replaced", replaced},
                                     std::pair{"in a macro", inMacro}}) {
        SCOPED_TRACE(name);
        ASSERT_FALSE(weak.isNull());
        EXPECT_TRUE(taken.contains(weak.toStrongRef()));
    }
    // The weak pointers go null right here, which shows that the returned list was the last owner
    // and that no command still holds an item.
    taken.clear();
    EXPECT_TRUE(removed.isNull());
    EXPECT_TRUE(replaced.isNull());
    EXPECT_TRUE(inMacro.isNull());
    EXPECT_EQ(list.count(), 1) << "the list itself is left as it was";
}
