/*
 * Answers the struct queries from the class's schema: a name leads to an index, the index to an
 * entry, and the entry's accessor to the data member inside this object. Nothing about names is
 * stored per object. Because schema() is pure virtual here, none of these methods may be called
 * from this class's constructor or destructor.
 */
#include "property/PropertyStructStatic.h"

#include "property/PropertyStructSchema.h"
#include "property/PropertyVisitor.h"

PropertyStructStatic::PropertyStructStatic(GProject* project)
    : PropertyStruct(project)
{
}

PropertyStructStatic::~PropertyStructStatic() = default;

void PropertyStructStatic::accept(PropertyVisitor* visitor)
{
    schema();
    // The cast selects the visitor's overload for PropertyStruct.
    visitor->visit(static_cast<PropertyStruct*>(this));
}

QStringList PropertyStructStatic::names() const
{
    return schema()->names();
}

Property* PropertyStructStatic::findProperty(const QString& name) const
{
    const PropertyStructSchema* classSchema = schema();
    const int index = classSchema->indexOf(name);
    if (index < 0)
        return nullptr;
    // The accessors hand out fields for reading and writing alike.
    return classSchema->entries().at(index).accessor(const_cast<PropertyStructStatic*>(this));
}

void PropertyStructStatic::forEachElement(const ElementCallback& callback) const
{
    // Accessors take a non-const object, although the walk itself changes nothing.
    auto* self = const_cast<PropertyStructStatic*>(this);
    for (const PropertyStructSchema::Entry& entry : schema()->entries())
        callback(entry.name, entry.accessor(self));
}

PropertyStructStatic* PropertyStructStatic::prototype() const
{
    return nullptr;
}
