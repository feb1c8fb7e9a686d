#pragma once

#include "property/PropertyStructDynamic.h"

class PropertyDescriptionPreset;

// One named, reusable set of settings of a preset type. The type is not owned;
// null for a preset made without one.
class PropertyPreset : public PropertyStructDynamic
{
public:
    PropertyPreset(GProject* project, PropertyDescriptionPreset* description);

    void accept(PropertyVisitor* visitor) override;

    PropertyDescriptionPreset* description() const { return m_description; }

private:
    PropertyDescriptionPreset* const m_description;
};
