#pragma once

#include "property/PropertyListT.h"
#include "property/PropertyPreset.h"

#include <QCoreApplication>
#include <QSharedPointer>
#include <QString>
#include <QStringList>

class PropertyDescriptionPreset;

// The presets of one preset type that a project shares: an unsorted list with
// item tag "preset". The type is not owned.
//
// Only the undoable add of a raw pointer keeps the collection's invariant
// that every preset has a non-empty name no other preset of it has. The
// shared undoable add and both raw adds check the item's class alone: file
// readers restore what was saved, and nothing else adds that way.
//
// Names compare exactly (case-sensitive); lookups take the first match.
class PropertyPresetCollection : public PropertyListT<PropertyPreset>
{
    Q_DECLARE_TR_FUNCTIONS(PropertyPresetCollection)

public:
    PropertyPresetCollection(GProject* project, PropertyDescriptionPreset* description);

    void accept(PropertyVisitor* visitor) override;

    PropertyDescriptionPreset* description() const { return m_description; }
    // The type name of the description; empty without one.
    QString typeName() const;

    using PropertyListT::add;
    // Refuses, in this order and leaving the item with the caller: an item
    // that is no PropertyPreset (ErrorTypeConflict of the typed list), an
    // unnamed preset (Error "cannot add unnamed property preset to collection
    // '%1'"), a name in use (ErrorAlreadyExists "property preset '%1' already
    // exists in '%2'"). Otherwise pushes one command appending the preset,
    // with undoText or, when that is empty, "Add <type> <name>".
    void add(Property* preset, const QString& undoText) override;
    // The same guarded add. The base's typed add would win overload
    // resolution for a PropertyPreset* and skip the name rules.
    void add(PropertyPreset* preset, const QString& undoText);

    bool contains(const QString& name) const;
    // Throws ErrorDoesNotExist "property preset '%1' not found in '%2'".
    QSharedPointer<PropertyPreset> preset(const QString& name) const;
    // In list order; an unnamed preset gives an empty name.
    QStringList presetNames() const;
    // Removes every preset of that name, one command each, with undoText or,
    // when that is empty, "Remove <type> <name>". Throws ErrorDoesNotExist as
    // preset() does, and pushes nothing, when no preset has the name.
    void removePreset(const QString& name, const QString& undoText);

private:
    int indexOf(const QString& name, int from) const;
    [[noreturn]] void throwNotFound(const QString& name) const;

    PropertyDescriptionPreset* const m_description;
};
