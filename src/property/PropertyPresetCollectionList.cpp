/*
 * Both guarded adds run the same two steps: makeRoomFor clears the way for the new collection's
 * type name or throws, and only then does the base list append. The tag override builds on that
 * same type name, so one collection per type also means one element per tag.
 */
#include "property/PropertyPresetCollectionList.h"

#include "core/Error.h"

#include <QCoreApplication>

PropertyPresetCollectionList::PropertyPresetCollectionList(GProject* project)
    : PropertyListT(project, false, QStringLiteral("item"))
{
}

void PropertyPresetCollectionList::add(Property* item)
{
    auto* collection = dynamic_cast<PropertyPresetCollection*>(item);
    if (!collection)
        throwWrongItemType();
    // Has to run before the base add: afterwards the new collection would find itself in the list
    // and be refused.
    makeRoomFor(collection);
    PropertyListT::add(item);
}

void PropertyPresetCollectionList::add(PropertyPresetCollection* item, const QString& undoText)
{
    if (!item)
        throwWrongItemType();
    makeRoomFor(item);
    PropertyListT::add(item, undoText);
}

QString PropertyPresetCollectionList::itemTagOf(Property* item) const
{
    // A null item or one of another class falls back to the list's own tag; a collection without a
    // description gives just "_list".
    const auto* collection = dynamic_cast<const PropertyPresetCollection*>(item);
    if (!collection)
        return itemTag();
    return collection->typeName() + QStringLiteral("_list");
}

void PropertyPresetCollectionList::makeRoomFor(const PropertyPresetCollection* collection)
{
    const QString typeName = collection->typeName();
    int index = 0;
    // The index moves only past other types. With an A and two empty Bs listed and a third B
    // coming in, it stops at 1 while two removals bring count() from 3 to 1, which ends the loop.
    while (index < count()) {
        const PropertyPresetCollection* existing = at(index);
        if (existing->typeName() != typeName) {
            ++index;
            continue;
        }
        // Identity is tested too, so an empty collection that is already listed is refused instead
        // of being removed while it is being added.
        if (existing == collection || !existing->isEmpty())
            throw ErrorAlreadyExists(
                QCoreApplication::translate("QObject", "preset collection of type '%1' already exists").arg(typeName));
        // An empty collection holds nothing worth an undo step; the next one now stands at this index.
        remove(index);
    }
}
