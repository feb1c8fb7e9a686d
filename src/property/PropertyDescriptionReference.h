#pragma once

#include "property/PropertyDescription.h"

class PropertyDescriptionPreset;

// A field whose value is a preset of one preset type. The preset type is not
// owned and must outlive the description.
class PropertyDescriptionReference : public PropertyDescription
{
public:
    PropertyDescriptionReference(PropertyDescriptionPreset* presetType, const QString& name,
                                 const QString& displayName, const QString& description);

    void accept(PropertyDescriptionVisitor* visitor) override;

    PropertyDescriptionPreset* presetDescription() const { return m_presetDescription; }

private:
    PropertyDescriptionPreset* const m_presetDescription;
};
