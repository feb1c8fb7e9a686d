#include "property/PropertyPreset.h"

#include "property/PropertyVisitor.h"

PropertyPreset::PropertyPreset(GProject* project, PropertyDescriptionPreset* description)
    : PropertyStructDynamic(project)
    , m_description(description)
{
}

void PropertyPreset::accept(PropertyVisitor* visitor)
{
    visitor->visit(this);
}
