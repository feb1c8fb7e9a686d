/*
 * Keeps an enumeration's elements in a list that is searched from the front by key. setDefaultKey
 * goes through that search, so an element has to be added before it can be chosen. The default is
 * stored as an element of its own, not as a position in the list.
 */
#include "property/PropertyDescriptionEnum.h"

#include "core/Error.h"
#include "core/StringTools.h"
#include "property/PropertyDescriptionVisitor.h"

PropertyDescriptionEnum::PropertyDescriptionEnum(const QString& name, const QString& displayName,
                                                 const QString& description, const PropertyEnumElement& defaultElement)
    : PropertyDescriptionT(name, displayName, description, defaultElement)
{
    // An empty key means no default yet, so no blank entry enters the list.
    if (!defaultElement.key().isEmpty())
        m_elements.append(defaultElement);
}

void PropertyDescriptionEnum::accept(PropertyDescriptionVisitor* visitor)
{
    visitor->visit(this);
}

void PropertyDescriptionEnum::addElement(const PropertyEnumElement& element)
{
    m_elements.append(element);
}

void PropertyDescriptionEnum::addElement(const QString& label, const QString& key)
{
    m_elements.append(PropertyEnumElement(label, key));
}

PropertyEnumElement PropertyDescriptionEnum::elementByKey(const QString& key) const
{
    for (const PropertyEnumElement& element : m_elements) {
        if (element.key() == key)
            return element;
    }
    throw ErrorDoesNotExist(
        QStringLiteral("Enumeration type '%1' does not have '%2' element").arg(name(), excerpt(key)));
}

void PropertyDescriptionEnum::setDefaultKey(const QString& key)
{
    // The lookup throws before the assignment, so an unknown key leaves the old default.
    setDefaultValue(elementByKey(key));
}
