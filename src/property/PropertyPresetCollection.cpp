#include "property/PropertyPresetCollection.h"

#include "property/PropertyVisitor.h"

PropertyPresetCollection::PropertyPresetCollection(GProject* project, PropertyDescriptionPreset* description)
    : PropertyListT(project, false, QStringLiteral("preset"))
    , m_description(description)
{
}

void PropertyPresetCollection::accept(PropertyVisitor* visitor)
{
    visitor->visit(this);
}
