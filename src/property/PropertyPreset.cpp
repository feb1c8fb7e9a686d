/*
 * Builds a two-field struct, a name and a nested settings struct shaped by the preset type, and
 * reads both fields back by key.
 */
#include "property/PropertyPreset.h"

#include "property/PropertyDescriptionPreset.h"
#include "property/PropertyValues.h"
#include "property/PropertyVisitor.h"

#include <memory>

namespace {

const QString s_nameField = QStringLiteral("name");
const QString s_dataField = QStringLiteral("data");

} // namespace

PropertyPreset::PropertyPreset(GProject* project, PropertyDescriptionPreset* description)
    : PropertyStructDynamic(project)
    , m_description(description)
{
    // Fields added so far go with the struct part if a later one throws.
    addProperty(s_nameField, new PropertyString(project, QString()));
    // Owned here until addProperty has returned, so a throw from it frees the struct; release()
    // comes only after that, when the parent holds it. A null description gives an empty field
    // list.
    auto data = std::make_unique<PropertyStructDynamic>(
        project, description ? description->descriptions() : QList<PropertyDescription*>());
    addProperty(s_dataField, data.get());
    data.release();
}

void PropertyPreset::accept(PropertyVisitor* visitor)
{
    visitor->visit(this);
}

PropertyString* PropertyPreset::nameProperty() const
{
    return propertyAs<PropertyString>(s_nameField);
}

PropertyStruct* PropertyPreset::data() const
{
    return propertyAs<PropertyStruct>(s_dataField);
}

bool PropertyPreset::hasName() const
{
    return !nameProperty()->value().isEmpty();
}
