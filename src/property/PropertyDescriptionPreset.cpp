/*
 * Gathers the field descriptions of a preset type in two containers, a list that keeps their order
 * and a hash that finds them by name. addDescription fills both with the same pointer.
 */
#include "property/PropertyDescriptionPreset.h"

#include "core/Error.h"
#include "property/PropertyDescriptionVisitor.h"

#include <QCoreApplication>

PropertyDescriptionPreset::PropertyDescriptionPreset(const QString& typeName, const QString& description)
    : PropertyDescription(QString(), QString(), description)
    , m_typeName(typeName)
{
}

PropertyDescriptionPreset::~PropertyDescriptionPreset()
{
    // Deleting through the list alone is enough; going over the hash as well would delete each
    // description twice.
    qDeleteAll(m_descriptions);
}

void PropertyDescriptionPreset::accept(PropertyDescriptionVisitor* visitor)
{
    visitor->visit(this);
}

void PropertyDescriptionPreset::addDescription(PropertyDescription* description)
{
    const QString name = description->name();
    // Checked before either container is touched, so a duplicate name leaves both as they were.
    if (m_descriptionsByName.contains(name))
        throw ErrorAlreadyExists(
            QCoreApplication::translate("PropertyDescription", "property '%1' already exists in preset '%2'")
                .arg(name, m_typeName));
    m_descriptions.append(description);
    m_descriptionsByName.insert(name, description);
}

PropertyDescription* PropertyDescriptionPreset::descriptionByName(const QString& name) const
{
    // value() yields null for an unknown name, which serves as the test for absence.
    PropertyDescription* description = m_descriptionsByName.value(name);
    if (!description)
        throw ErrorDoesNotExist(
            QCoreApplication::translate("PropertyDescription", "property '%1' does not exist in preset '%2'")
                .arg(name, m_typeName));
    return description;
}
