#pragma once

#include "property/PropertyEnumElement.h"
#include "property/PropertyT.h"

class PropertyDescriptionEnum;

extern template class PropertyT<PropertyEnumElement>;

// A value from the enumeration of its description, which it starts from (the
// description's default element) and which must outlive it. Only the
// undoable setter checks membership: readers map a stored key to an element
// through the description before they use the raw setter.
class PropertyEnum : public PropertyT<PropertyEnumElement>
{
public:
    // description must not be null.
    PropertyEnum(GProject* project, PropertyDescriptionEnum* description);

    PropertyDescriptionEnum* description() const { return m_description; }

    using PropertyT::setValue;
    // Throws what checkElement throws; nothing is pushed then.
    void setValue(const PropertyEnumElement& value, const QString& undoText) override;
    // Throws ErrorTypeConflict "%1 (%2) is not an element of enum %3" (key,
    // label, enumeration name; not translated) when no element of the
    // description has the value's label and key.
    void checkElement(const PropertyEnumElement& value) const;

    void accept(PropertyVisitor* visitor) override;

private:
    PropertyDescriptionEnum* const m_description;
};
