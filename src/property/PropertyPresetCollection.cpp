/*
 * Keeps an unsorted list of presets that are looked up by name through a linear scan. The undoable
 * add takes only a preset with a non-empty name the list does not hold yet, and makes its checks
 * before the base list takes ownership. Lookup, membership test and removal share indexOf, whose
 * -1 for no match the callers turn into false or an exception.
 */
#include "property/PropertyPresetCollection.h"

#include "core/Error.h"
#include "property/PropertyDescriptionPreset.h"
#include "property/PropertyValues.h"
#include "property/PropertyVisitor.h"

PropertyPresetCollection::PropertyPresetCollection(GProject* project, PropertyDescriptionPreset* description)
    : PropertyListT(project, false, QStringLiteral("preset"))
    , m_description(description)
{
}

void PropertyPresetCollection::accept(PropertyVisitor* visitor)
{
    visitor->visit(this);
}

QString PropertyPresetCollection::typeName() const
{
    return m_description ? m_description->typeName() : QString();
}

void PropertyPresetCollection::add(Property* preset, const QString& undoText)
{
    // The base class checks the type too, but the name has to be read before that.
    auto* item = dynamic_cast<PropertyPreset*>(preset);
    if (!item)
        throwWrongItemType();
    const QString name = item->nameProperty()->value();
    if (name.isEmpty())
        throw Error(tr("cannot add unnamed property preset to collection '%1'").arg(typeName()));
    if (contains(name))
        throw ErrorAlreadyExists(tr("property preset '%1' already exists in '%2'").arg(name, typeName()));
    // An empty undoText gets a default: type "Pen" and name "Thin" give "Add Pen Thin".
    const QString text = undoText.isEmpty() ? QStringLiteral("Add %1 %2").arg(typeName(), name) : undoText;
    PropertyListT::add(preset, text);
}

void PropertyPresetCollection::add(PropertyPreset* preset, const QString& undoText)
{
    // The cast picks the checking overload; without it this method would call itself without end.
    add(static_cast<Property*>(preset), undoText);
}

int PropertyPresetCollection::indexOf(const QString& name, int from) const
{
    for (int i = from; i < count(); ++i) {
        if (at(i)->nameProperty()->value() == name)
            return i;
    }
    return -1;
}

bool PropertyPresetCollection::contains(const QString& name) const
{
    return indexOf(name, 0) >= 0;
}

QSharedPointer<PropertyPreset> PropertyPresetCollection::preset(const QString& name) const
{
    const int index = indexOf(name, 0);
    if (index < 0)
        throwNotFound(name);
    return sharedAt(index);
}

QStringList PropertyPresetCollection::presetNames() const
{
    QStringList names;
    names.reserve(count());
    for (int i = 0; i < count(); ++i)
        names.append(at(i)->nameProperty()->value());
    return names;
}

void PropertyPresetCollection::removePreset(const QString& name, const QString& undoText)
{
    const QString text = undoText.isEmpty() ? QStringLiteral("Remove %1 %2").arg(typeName(), name) : undoText;
    bool removed = false;
    // After a removal the next preset stands at the same index.
    for (int index = indexOf(name, 0); index >= 0; index = indexOf(name, index)) {
        // With the name at 0 and 2, index 0 goes first and then index 1, each by its own undoable
        // call.
        remove(index, text);
        removed = true;
    }
    if (!removed)
        throwNotFound(name);
}

void PropertyPresetCollection::throwNotFound(const QString& name) const
{
    throw ErrorDoesNotExist(tr("property preset '%1' not found in '%2'").arg(name, typeName()));
}
