#pragma once

#include "property/PropertyPresetCollectionList.h"
#include "property/PropertyStructDynamic.h"

#include <QCoreApplication>
#include <QList>
#include <QString>

#include <memory>

class GUndoStack;
class PropertyDescription;

// The root of a document: a dynamic struct that is its own project, so every
// property below it reaches the document's undo stack through it. Its fields
// are one per configuration description, then "preset_collections" (one
// collection per preset type, see PropertyPresetCollectionList); a subclass
// adds its own after these.
//
// Destruction deletes the undo stack, and with it every command, while all
// properties still exist; only then go the fields. Properties below the
// project hold a plain pointer to it and must not outlive it.
class GProject : public PropertyStructDynamic
{
    Q_DECLARE_TR_FUNCTIONS(GProject)

public:
    // Throws what the struct factory throws (a description named
    // "preset_collections", say); the project is not built then.
    explicit GProject(const QList<PropertyDescription*>& configuration = {});
    ~GProject() override;

    void accept(PropertyVisitor* visitor) override;

    // Never null during the life of the object.
    GUndoStack* undoStack() const { return m_undoStack.get(); }
    // How many changes the properties of this document announced so far:
    // equal counts at two moments mean the document did not change between
    // them, whatever other documents did.
    quint64 changeSerial() const { return m_changeSerial; }
    void countChange() { ++m_changeSerial; }

    // The "preset_collections" field, looked up like propertyAs().
    PropertyPresetCollectionList* presetCollections() const;
    // The collection whose preset description has that type name (exact,
    // case-sensitive); throws ErrorDoesNotExist "preset collection of type
    // '%1' does not exist" when none has.
    PropertyPresetCollection* presetCollection(const QString& typeName) const;

private:
    std::unique_ptr<GUndoStack> m_undoStack;
    quint64 m_changeSerial = 0;
};
