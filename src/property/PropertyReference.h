#pragma once

#include "property/PropertyT.h"

#include <QCoreApplication>
#include <QSharedPointer>

class PropertyDescriptionReference;
class PropertyPreset;

extern template class PropertyT<QSharedPointer<PropertyPreset>>;

// A field whose value is a preset of the type its description names: a named
// preset shared with the project's collection, or an unnamed one of its own.
// Presets compare by identity, never by content, and a reference never
// compares inside structs. The description is not owned and must not be null.
class PropertyReference : public PropertyT<QSharedPointer<PropertyPreset>>
{
    Q_DECLARE_TR_FUNCTIONS(PropertyReference)

public:
    // Starts with a new unnamed preset of the description's preset type.
    PropertyReference(GProject* project, PropertyDescriptionReference* description);

    void accept(PropertyVisitor* visitor) override;
    bool canCompareValue() const override;

    PropertyDescriptionReference* description() const { return m_description; }

    // The raw setter stays unguarded for readers, undo and redo.
    using PropertyT::setValue;
    // Throws what checkAssignable throws; nothing is pushed then. Otherwise
    // as PropertyT::setValue: nothing for the preset already held.
    void setValue(const QSharedPointer<PropertyPreset>& value, const QString& undoText) override;
    // Refuses a null preset (Error "reference property may not be set to
    // NULL") and one whose preset type is not the very description object this
    // reference's description names (ErrorTypeConflict "cannot assign type
    // '%1' to reference property of type '%2'"), also when the type names are
    // equal; a preset without a type is refused that way with an empty %1.
    void checkAssignable(const QSharedPointer<PropertyPreset>& value) const;

private:
    PropertyDescriptionReference* const m_description;
};
