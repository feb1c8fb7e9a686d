/*
 * Implements what all structs share on top of the three virtual accessors, without knowing how
 * fields are stored. Comparison walks this struct's fields and looks each one up by name in the
 * other. The two static throwers give the checked lookups, including the propertyAs template in
 * the header, one wording for each failure.
 */
#include "property/PropertyStruct.h"

#include "core/Error.h"
#include "property/PropertyVisitor.h"

#include <QCoreApplication>

#include <typeinfo>

PropertyStruct::PropertyStruct(GProject* project)
    : Property(project)
{
}

PropertyStruct::~PropertyStruct() = default;

void PropertyStruct::accept(PropertyVisitor* visitor)
{
    visitor->visit(this);
}

bool PropertyStruct::valueEquals(const Property& other) const
{
    const auto* that = dynamic_cast<const PropertyStruct*>(&other);
    // A Language never equals a CustomLanguage, a plain dynamic struct never a project.
    if (!that || typeid(*this) != typeid(*that))
        return false;
    // Equal counts, plus each name of this struct being found in the other, make the name sets
    // equal without regard to order: {a, b} against {a, c} passes here and fails when b is looked
    // up.
    if (names().size() != that->names().size())
        return false;
    bool equal = true;
    // The callback cannot stop the walk, so after the first mismatch the remaining fields are
    // merely skipped.
    forEachElement([&](const QString& name, Property* field) {
        if (!equal)
            return;
        const Property* otherField = that->findProperty(name);
        equal = otherField && field->canCompareValue() && field->valueEquals(*otherField);
    });
    return equal;
}

Property* PropertyStruct::property(const QString& name) const
{
    Property* field = findProperty(name);
    if (!field)
        throwUndefined(name);
    return field;
}

void PropertyStruct::throwUndefined(const QString& name)
{
    throw ErrorDoesNotExist(QCoreApplication::translate("QObject", "requested undefined property '%1'").arg(name));
}

void PropertyStruct::throwWrongType(const QString& name)
{
    throw ErrorTypeConflict(QCoreApplication::translate("QObject", "requested property '%1' has wrong type").arg(name));
}
