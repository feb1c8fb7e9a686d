#include "property/PropertyDescriptionPreset.h"

#include "property/PropertyDescriptionVisitor.h"

PropertyDescriptionPreset::PropertyDescriptionPreset(const QString& typeName, const QString& description)
    : PropertyDescription(QString(), QString(), description)
    , m_typeName(typeName)
{
}

PropertyDescriptionPreset::~PropertyDescriptionPreset() = default;

void PropertyDescriptionPreset::accept(PropertyDescriptionVisitor* visitor)
{
    visitor->visit(this);
}
