#pragma once

#include "property/Property.h"

#include <QList>
#include <QSharedPointer>
#include <QString>

// The ordered collection node of a document tree. Items are held by shared
// pointer, together with whoever else holds them (undo commands, clipboards,
// other lists); an item goes when its last holder does. Items are compared by
// identity wherever the list decides whether anything changed.
//
// A sorted list inserts new items at their key position (the new item's
// keyLessThan decides); the order is made at insertion only, so a caller that
// changes an item's key calls sort() afterwards.
//
// Every edit comes twice: raw (fixes the items' parents and notifies the
// list's observers) and undoable (pushes one command, which never merges;
// nothing is pushed when the edit changes nothing). Adding or removing one
// item pushes a command holding just that item and its index, so filling a
// list of n items costs O(n) memory on the undo stack, not O(n^2); the other
// edits push a GenericUndoCommand holding the whole item list before and
// after. Undoable edits throw Error when the list
// belongs to no project (propertyUndoStack).
//
// Indexes passed to at(), sharedAt() and the index-based removals must lie in
// 0..count()-1; debug builds assert it, and a removal outside does nothing.
class PropertyList : public Property
{
public:
    using Items = QList<QSharedPointer<Property>>;

    PropertyList(GProject* project, bool sorted, const QString& itemTag);
    // Clears the parent of every item still in the list, then releases them.
    ~PropertyList() override;

    void accept(PropertyVisitor* visitor) override;
    // Another PropertyList (any subclass) with value-equal items position by
    // position; an item that cannot compare makes it false. The sorted flag
    // and the item tag are not compared.
    bool valueEquals(const Property& other) const override;

    // Undoable adds; the raw-pointer form takes ownership of an item no shared
    // pointer owns yet.
    virtual void add(Property* item, const QString& undoText);
    virtual void add(QSharedPointer<Property> item, const QString& undoText);
    // Raw adds; the same ownership rule.
    virtual void add(Property* item);
    virtual void add(QSharedPointer<Property> item);
    // Undoable removal at an index, and of every entry that holds the item
    // (one step either way; nothing is pushed when no entry holds it).
    virtual void remove(int index, const QString& undoText);
    virtual void remove(Property* item, const QString& undoText);
    // Raw removal; observers hear of it while the item still exists.
    virtual void remove(int index);
    virtual void clear(const QString& undoText);
    // The element name under which writers store an item: itemTag() here.
    virtual QString itemTagOf(Property* item) const;

    Property* at(int index) const;
    QSharedPointer<Property> sharedAt(int index) const;
    int count() const { return int(m_items.size()); }
    bool isEmpty() const { return m_items.isEmpty(); }
    bool isSorted() const { return m_sorted; }
    const QString& itemTag() const { return m_itemTag; }
    const Items& items() const { return m_items; }

    // The item whose key() equals key exactly. A sorted list bisects to the
    // first item not less than key and looks at that one candidate only; an
    // unsorted list returns the first match in list order. Null when none.
    Property* find(const QString& key) const;

    void setItems(const Items& items, const QString& undoText);
    // Raw: takes the order as given, clears the parents of the old items and
    // sets those of the new ones, then notifies once. The setter of the
    // list's undo commands.
    void setItems(const Items& items);
    // Undoable reordering by key, "sort list", for sorted and unsorted lists
    // alike; pushes nothing when the order stays. Not stable.
    void sort();

protected:
    // Replaces the items without touching any parent, then notifies once.
    void assignItemsKeepingParents(const Items& items);
    // Lets go of every item without touching a parent and without notifying:
    // for a destructor, whose observers must not hear of a dying list.
    void releaseItemsKeepingParents();
    // The items in key order (the ordering of sort()).
    static Items sortedByKey(const Items& items);

    [[noreturn]] void throwWrongItemType() const;
    [[noreturn]] void throwWrongTypeAt(int index) const;

private:
    class ItemCommand;

    int insertionIndex(const Property* item) const;
    // Every index that holds item, ascending; a sorted list bisects by its key.
    QList<int> indexesOf(const Property* item) const;
    void pushItemCommand(int index, const QSharedPointer<Property>& item, bool insert, const QString& undoText);
    void insertRawAt(int index, const QSharedPointer<Property>& item);
    // Pushes the command that turns the current items into newItems, unless
    // they are the same items in the same order.
    void pushItems(const Items& newItems, const QString& undoText);
    void insertRaw(const QSharedPointer<Property>& item);

    const bool m_sorted;
    const QString m_itemTag;
    Items m_items;
};
