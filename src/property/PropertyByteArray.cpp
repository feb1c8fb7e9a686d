#include "property/PropertyByteArray.h"

#include "property/PropertyVisitor.h"

PropertyByteArray::PropertyByteArray(GProject* project)
    : Property(project)
{
}

void PropertyByteArray::accept(PropertyVisitor* visitor)
{
    visitor->visit(this);
}

bool PropertyByteArray::valueEquals(const Property& other) const
{
    const auto* that = dynamic_cast<const PropertyByteArray*>(&other);
    return that && that->m_bytes == m_bytes;
}

bool PropertyByteArray::canCompareValue() const
{
    return false;
}
