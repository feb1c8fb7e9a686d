/*
 * Keeps a property's value inside the enumeration its description offers, by testing a value
 * before the undoable setter passes it on to the template base.
 */
#include "property/PropertyEnum.h"

#include "core/Error.h"
#include "property/PropertyDescriptionEnum.h"
#include "property/PropertyVisitor.h"

// The header declares this instantiation extern, so its one definition has to be here or users
// fail to link.
template class PropertyT<PropertyEnumElement>;

PropertyEnum::PropertyEnum(GProject* project, PropertyDescriptionEnum* description)
    : PropertyT(project, description->defaultValue())
    , m_description(description)
{
}

void PropertyEnum::setValue(const PropertyEnumElement& value, const QString& undoText)
{
    checkElement(value);
    PropertyT::setValue(value, undoText);
}

void PropertyEnum::checkElement(const PropertyEnumElement& value) const
{
    if (!m_description->elements().contains(value))
        throw ErrorTypeConflict(QStringLiteral("%1 (%2) is not an element of enum %3")
                                    .arg(value.key(), value.label(), m_description->name()));
}

void PropertyEnum::accept(PropertyVisitor* visitor)
{
    visitor->visit(this);
}
