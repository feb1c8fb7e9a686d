#include "property/PropertyReference.h"

#include "property/PropertyDescriptionReference.h"
#include "property/PropertyPreset.h"
#include "property/PropertyVisitor.h"

PropertyReference::PropertyReference(GProject* project, PropertyDescriptionReference* description)
    : PropertyT(project, QSharedPointer<PropertyPreset>::create(project, description->presetDescription()))
    , m_description(description)
{
}

void PropertyReference::accept(PropertyVisitor* visitor)
{
    visitor->visit(this);
}

bool PropertyReference::canCompareValue() const
{
    return false;
}
