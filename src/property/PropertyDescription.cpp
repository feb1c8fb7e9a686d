/*
 * Keeps the three texts given at construction; nothing in the class changes them later.
 */
#include "property/PropertyDescription.h"

PropertyDescription::PropertyDescription(const QString& name, const QString& displayName, const QString& description)
    : m_name(name)
    , m_displayName(displayName)
    , m_description(description)
{
}

PropertyDescription::~PropertyDescription() = default;
