#pragma once

#include "property/PropertyList.h"

#include <type_traits>

// A list restricted to items of class T (or its subclasses). The four virtual
// adds refuse a null item or one of another class with ErrorTypeConflict
// "cannot add property to list (expected item tag '%1'): wrong type"; the list,
// the undo stack and the item's ownership stay as they were.
template <typename T>
class PropertyListT : public PropertyList
{
public:
    PropertyListT(GProject* project, bool sorted, const QString& itemTag)
        : PropertyList(project, sorted, itemTag)
    {
    }

    void add(Property* item, const QString& undoText) override
    {
        checkItem(item);
        PropertyList::add(item, undoText);
    }
    void add(QSharedPointer<Property> item, const QString& undoText) override
    {
        checkItem(item.data());
        PropertyList::add(item, undoText);
    }
    void add(Property* item) override
    {
        checkItem(item);
        PropertyList::add(item);
    }
    void add(QSharedPointer<Property> item) override
    {
        checkItem(item.data());
        PropertyList::add(item);
    }

    // Typed undoable adds. They go to PropertyList's undoable add directly,
    // past any override of the virtual ones in a subclass. A null item is
    // refused like a wrong one, since nothing in a tree may be null.
    void add(T* item, const QString& undoText)
    {
        if (!item)
            throwWrongItemType();
        PropertyList::add(static_cast<Property*>(item), undoText);
    }
    // A template, so that a shared pointer to a subclass of T picks this
    // overload instead of being ambiguous with the untyped one.
    template <typename U, typename = std::enable_if_t<std::is_base_of_v<T, U>>>
    void add(QSharedPointer<U> item, const QString& undoText)
    {
        if (!item)
            throwWrongItemType();
        PropertyList::add(QSharedPointer<Property>(item), undoText);
    }

    // Throw ErrorTypeConflict "element at index %1 in list (expected item tag
    // '%2') has wrong type" for an item of another class.
    T* at(int index) const
    {
        T* item = dynamic_cast<T*>(PropertyList::at(index));
        if (!item)
            throwWrongTypeAt(index);
        return item;
    }
    QSharedPointer<T> sharedAt(int index) const
    {
        QSharedPointer<T> item = PropertyList::sharedAt(index).template dynamicCast<T>();
        if (!item)
            throwWrongTypeAt(index);
        return item;
    }

    // Null when absent or of another class.
    T* find(const QString& key) const { return dynamic_cast<T*>(PropertyList::find(key)); }

    using PropertyList::setItems;
    // Raw; a sorted list puts the items in key order first.
    void setItems(const QList<QSharedPointer<T>>& items)
    {
        Items converted;
        converted.reserve(items.size());
        for (const QSharedPointer<T>& item : items)
            converted.append(item);
        PropertyList::setItems(isSorted() ? sortedByKey(converted) : converted);
    }

    QString itemTagOf(Property* item) const override { return PropertyList::itemTagOf(item); }

private:
    void checkItem(Property* item) const
    {
        if (!dynamic_cast<T*>(item))
            throwWrongItemType();
    }
};
