#pragma once

#include "property/PropertyT.h"

#include <QSharedPointer>

class PropertyDescriptionReference;
class PropertyPreset;

// A field whose value is a preset of the type its description names: a named
// preset shared with the project's collection, or an unnamed one of its own.
// It never compares inside structs. The description is not owned.
class PropertyReference : public PropertyT<QSharedPointer<PropertyPreset>>
{
public:
    // Starts with a new unnamed preset of the description's preset type.
    PropertyReference(GProject* project, PropertyDescriptionReference* description);

    void accept(PropertyVisitor* visitor) override;
    bool canCompareValue() const override;

    PropertyDescriptionReference* description() const { return m_description; }

private:
    PropertyDescriptionReference* const m_description;
};
