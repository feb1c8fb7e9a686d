/*
 * The undoable setter of a reference checks the preset's type first and leaves comparing, pushing
 * and notifying to the base template. Construction needs no such check, since the initial preset
 * is made from the very description the check compares against.
 */
#include "property/PropertyReference.h"

#include "core/Error.h"
#include "property/PropertyDescriptionPreset.h"
#include "property/PropertyDescriptionReference.h"
#include "property/PropertyPreset.h"
#include "property/PropertyVisitor.h"

// Pairs with the extern template in the header: the base's code is generated here, and files that
// include the header rely on finding it.
template class PropertyT<QSharedPointer<PropertyPreset>>;

// The base is initialised before m_description, so the preset type is read from the parameter.
PropertyReference::PropertyReference(GProject* project, PropertyDescriptionReference* description)
    : PropertyT(project, QSharedPointer<PropertyPreset>::create(project, description->presetDescription()))
    , m_description(description)
{
}

void PropertyReference::accept(PropertyVisitor* visitor)
{
    visitor->visit(this);
}

bool PropertyReference::canCompareValue() const
{
    // PropertyStruct::valueEquals asks this first, so a struct holding a reference compares
    // unequal without the presets being looked at.
    return false;
}

void PropertyReference::setValue(const QSharedPointer<PropertyPreset>& value, const QString& undoText)
{
    // Checked before anything is pushed, because the command's redo runs the raw setter, which
    // checks nothing.
    checkAssignable(value);
    PropertyT::setValue(value, undoText);
}

void PropertyReference::checkAssignable(const QSharedPointer<PropertyPreset>& value) const
{
    if (!value)
        throw Error(tr("reference property may not be set to NULL"));
    PropertyDescriptionPreset* expected = m_description->presetDescription();
    PropertyDescriptionPreset* actual = value->description();
    if (actual != expected) {
        // The names serve the message alone; either description may be null here and then reads as
        // an empty string.
        const QString actualName = actual ? actual->typeName() : QString();
        const QString expectedName = expected ? expected->typeName() : QString();
        throw ErrorTypeConflict(
            tr("cannot assign type '%1' to reference property of type '%2'").arg(actualName, expectedName));
    }
}
