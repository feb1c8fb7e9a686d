#pragma once

#include "property/PropertyDescription.h"
#include "property/PropertyEnumElement.h"

#include <QList>

// An enumeration field: its elements in insertion order and the default
// element. Keys are compared whole and case-sensitively; duplicates are
// allowed and the first one wins.
class PropertyDescriptionEnum : public PropertyDescriptionT<PropertyEnumElement>
{
public:
    // A default with a non-empty key is also the first element; an empty one
    // (label and key empty) starts an empty list, to be filled with
    // addElement and given its default with setDefaultKey.
    PropertyDescriptionEnum(const QString& name, const QString& displayName, const QString& description,
                            const PropertyEnumElement& defaultElement);

    void accept(PropertyDescriptionVisitor* visitor) override;

    QList<PropertyEnumElement> elements() const { return m_elements; }
    void addElement(const PropertyEnumElement& element);
    void addElement(const QString& label, const QString& key);

    // Both throw ErrorDoesNotExist "Enumeration type '%1' does not have '%2'
    // element" (this description's name, the key; not translated) for a key
    // no element has, and then change nothing.
    PropertyEnumElement elementByKey(const QString& key) const;
    void setDefaultKey(const QString& key);

private:
    QList<PropertyEnumElement> m_elements;
};
