/*
 * Keeps each field in two places: its name in a list that fixes the order, its pointer in a map
 * that serves lookups. Construction sends a factory through the descriptions, which calls back
 * into addProperty on this struct and fills both. The destructor and a failed construction share
 * one clean-up.
 */
#include "property/PropertyStructDynamic.h"

#include "core/DemangledTypeName.h"
#include "core/Error.h"
#include "property/PropertyDescription.h"
#include "property/PropertyStructFactory.h"

#include <QCoreApplication>

#include <typeinfo>

PropertyStructDynamic::PropertyStructDynamic(GProject* project, const QList<PropertyDescription*>& descriptions)
    : PropertyStruct(project)
{
    PropertyStructFactory factory(project, this);
    try {
        for (PropertyDescription* description : descriptions)
            description->accept(&factory);
    } catch (...) {
        // The destructor does not run for a struct that was never built.
        deleteFields();
        throw;
    }
}

PropertyStructDynamic::~PropertyStructDynamic()
{
    deleteFields();
}

void PropertyStructDynamic::deleteFields()
{
    for (Property* field : std::as_const(m_propertiesByName)) {
        // Detached first, so that the field's destructor does not run with this struct, itself
        // being torn down, still as its parent.
        field->setParent(nullptr);
        delete field;
    }
    m_propertiesByName.clear();
    m_names.clear();
}

void PropertyStructDynamic::forEachElement(const ElementCallback& callback) const
{
    // Walks a copy, which Qt shares cheaply: a callback that adds a field changes m_names without
    // disturbing this loop, and the new field is not visited until the next walk.
    const QStringList names = m_names;
    for (const QString& name : names) {
        Property* field = findProperty(name);
        if (!field)
            throwUndefined(name);
        callback(name, field);
    }
}

Property* PropertyStructDynamic::addProperty(const QString& name, Property* property)
{
    // Tested before either container changes, so a refusal leaves both in step. While the
    // constructor is still adding fields, typeid yields PropertyStructDynamic even for a derived
    // object.
    if (m_propertiesByName.contains(name))
        throw ErrorAlreadyExists(QCoreApplication::translate("QObject", "property '%1' already exists in struct '%2'")
                                     .arg(name, demangledTypeName(typeid(*this))));
    m_names.append(name);
    m_propertiesByName.insert(name, property);
    property->setParent(this);
    return property;
}
