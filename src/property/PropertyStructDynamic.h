#pragma once

#include "property/PropertyStruct.h"

#include <QList>
#include <QMap>
#include <QStringList>

class PropertyDescription;

// A struct whose fields are added at run time under a name, in insertion
// order, usually from descriptions. It owns its fields; there is no way to
// remove one. Destruction deletes them in ascending name order.
class PropertyStructDynamic : public PropertyStruct
{
public:
    // One field per description, in list order, made by a PropertyStructFactory.
    // Throws what the factory throws; the struct is not built then.
    PropertyStructDynamic(GProject* project, const QList<PropertyDescription*>& descriptions = {});
    ~PropertyStructDynamic() override;

    QStringList names() const override { return m_names; }
    Property* findProperty(const QString& name) const override { return m_propertiesByName.value(name); }
    // Throws ErrorDoesNotExist "requested undefined property '%1'" for a
    // listed name that findProperty does not know.
    void forEachElement(const ElementCallback& callback) const override;

    // Takes ownership and becomes the field's parent; returns the field.
    // Neither notifies nor records an undo step: fields are set up before
    // anybody observes the struct. A name in use throws ErrorAlreadyExists
    // "property '%1' already exists in struct '%2'" (%2 the run-time class
    // name); the struct is unchanged and the caller keeps the property.
    Property* addProperty(const QString& name, Property* property);

private:
    void deleteFields();

    QStringList m_names;
    QMap<QString, Property*> m_propertiesByName;
};
