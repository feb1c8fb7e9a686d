/*
 * Each description's accept is expected to call back the visit overload for its own type, and that
 * overload picks the property class to create. Plain values go through addValue, which needs only
 * the default value; references and enums are built from the description itself. Both paths end in
 * add, where ownership passes to the target struct. An exception from here travels through accept
 * to whoever started the visit.
 */
#include "property/PropertyStructFactory.h"

#include "core/Error.h"
#include "property/PropertyDescriptionEnum.h"
#include "property/PropertyDescriptionPreset.h"
#include "property/PropertyDescriptionReference.h"
#include "property/PropertyDescriptions.h"
#include "property/PropertyEnum.h"
#include "property/PropertyReference.h"
#include "property/PropertyStructDynamic.h"
#include "property/PropertyValues.h"

#include <memory>

PropertyStructFactory::PropertyStructFactory(GProject* project, PropertyStructDynamic* target)
    : m_project(project)
    , m_target(target)
{
}

// The caller names P, and D is deduced from the argument. P needs a constructor taking the project
// and whatever the description's defaultValue() returns.
template <typename P, typename D>
void PropertyStructFactory::addValue(D* description)
{
    add(description->name(), new P(m_project, description->defaultValue()));
}

// Takes ownership at once. If two descriptions are both named "size", the second property is
// built, refused by addProperty and deleted here, while the first stays with the target.
void PropertyStructFactory::add(const QString& name, Property* property)
{
    // A refused name leaves the property with us.
    std::unique_ptr<Property> owned(property);
    m_target->addProperty(name, property);
    // The target owns the property from here on; without the release it would be deleted twice.
    owned.release();
}

void PropertyStructFactory::visit(PropertyDescriptionColor* description)
{
    addValue<PropertyColor>(description);
}

void PropertyStructFactory::visit(PropertyDescriptionVector3D* description)
{
    addValue<PropertyVector3D>(description);
}

void PropertyStructFactory::visit(PropertyDescriptionSizeF* description)
{
    addValue<PropertySizeF>(description);
}

void PropertyStructFactory::visit(PropertyDescriptionPointF* description)
{
    addValue<PropertyPointF>(description);
}

void PropertyStructFactory::visit(PropertyDescriptionPreset*)
{
    // Thrown before anything is created, so there is nothing to clean up here; fields added by
    // earlier visits stay with the target.
    throw Error(QStringLiteral("PropertyStruct may not contain a preset property"));
}

void PropertyStructFactory::visit(PropertyDescriptionFilename* description)
{
    addValue<PropertyFilename>(description);
}

void PropertyStructFactory::visit(PropertyDescriptionReference* description)
{
    // The reference makes its own unnamed starting preset and keeps the description pointer, so
    // the description has to outlive the field.
    add(description->name(), new PropertyReference(m_project, description));
}

void PropertyStructFactory::visit(PropertyDescriptionEnum* description)
{
    add(description->name(), new PropertyEnum(m_project, description));
}

void PropertyStructFactory::visit(PropertyDescriptionBool* description)
{
    addValue<PropertyBool>(description);
}

void PropertyStructFactory::visit(PropertyDescriptionString* description)
{
    addValue<PropertyString>(description);
}

void PropertyStructFactory::visit(PropertyDescriptionDouble* description)
{
    addValue<PropertyDouble>(description);
}

void PropertyStructFactory::visit(PropertyDescriptionUnsignedLongLong* description)
{
    addValue<PropertyUnsignedLongLong>(description);
}

void PropertyStructFactory::visit(PropertyDescriptionUnsignedInt* description)
{
    // Signed and unsigned fields get separate classes, and valueEquals demands the same one, so
    // the integer type is part of a field's equality.
    addValue<PropertyUnsignedInt>(description);
}

void PropertyStructFactory::visit(PropertyDescriptionInt* description)
{
    addValue<PropertyInt>(description);
}
