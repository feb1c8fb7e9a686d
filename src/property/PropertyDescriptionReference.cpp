/*
 * Describes a field that refers to a preset type: the texts go to the base class, and the preset
 * pointer is merely kept, not read through or deleted.
 */
#include "property/PropertyDescriptionReference.h"

#include "property/PropertyDescriptionVisitor.h"

PropertyDescriptionReference::PropertyDescriptionReference(PropertyDescriptionPreset* presetType, const QString& name,
                                                           const QString& displayName, const QString& description)
    : PropertyDescription(name, displayName, description)
    , m_presetDescription(presetType)
{
}

void PropertyDescriptionReference::accept(PropertyDescriptionVisitor* visitor)
{
    visitor->visit(this);
}
