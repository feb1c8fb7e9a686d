#pragma once

#include "property/PropertyListT.h"
#include "property/PropertyPreset.h"

class PropertyDescriptionPreset;

// The presets of one preset type that a project shares: an unsorted list with
// item tag "preset". The type is not owned.
class PropertyPresetCollection : public PropertyListT<PropertyPreset>
{
public:
    PropertyPresetCollection(GProject* project, PropertyDescriptionPreset* description);

    void accept(PropertyVisitor* visitor) override;

    PropertyDescriptionPreset* description() const { return m_description; }

private:
    PropertyDescriptionPreset* const m_description;
};
