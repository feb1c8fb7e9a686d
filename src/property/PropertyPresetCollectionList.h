#pragma once

#include "property/PropertyListT.h"
#include "property/PropertyPresetCollection.h"

#include <QString>

// The "preset_collections" list of a GProject: unsorted, item tag "item",
// each collection written under its type name followed by "_list".
//
// The raw add of a raw pointer and the typed undoable add keep one collection
// per preset type: an empty collection of the added one's type gives way to it
// (a raw removal, no undo step), one that holds presets makes the add throw
// ErrorAlreadyExists "preset collection of type '%1' already exists", and so
// does the added collection itself when it is in the list already. Removals
// made before the refusal stay. The other adds check the class alone.
//
// The typed undoable add is not virtual in the base: add through this class
// (GProject::presetCollections gives it) to have the rule applied.
class PropertyPresetCollectionList : public PropertyListT<PropertyPresetCollection>
{
public:
    explicit PropertyPresetCollectionList(GProject* project);

    using PropertyListT::add;
    void add(Property* item) override;
    void add(PropertyPresetCollection* item, const QString& undoText);

    QString itemTagOf(Property* item) const override;

private:
    void makeRoomFor(const PropertyPresetCollection* collection);
};
