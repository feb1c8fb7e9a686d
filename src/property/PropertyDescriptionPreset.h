#pragma once

#include "property/PropertyDescription.h"

#include <QHash>
#include <QList>
#include <QString>

// Declares a preset type: its type name, which names the type in messages,
// undo texts and element names, a description text, and the descriptions of
// the preset data's fields. It declares a type, never a field: the struct
// factory refuses it among a struct's fields.
//
// It owns its field descriptions and deletes them with itself. Presets,
// collections and references only point to it, so it has to outlive them.
class PropertyDescriptionPreset : public PropertyDescription
{
public:
    // No field descriptions; name and display name stay empty.
    PropertyDescriptionPreset(const QString& typeName, const QString& description);
    ~PropertyDescriptionPreset() override;

    void accept(PropertyDescriptionVisitor* visitor) override;

    QString typeName() const { return m_typeName; }
    // In the order they were added.
    QList<PropertyDescription*> descriptions() const { return m_descriptions; }

    // Appends the description and takes ownership. A field name in use throws
    // ErrorAlreadyExists "property '%1' already exists in preset '%2'"; the
    // caller keeps the description then.
    void addDescription(PropertyDescription* description);
    // Throws ErrorDoesNotExist "property '%1' does not exist in preset '%2'".
    PropertyDescription* descriptionByName(const QString& name) const;

private:
    QString m_typeName;
    QList<PropertyDescription*> m_descriptions;
    QHash<QString, PropertyDescription*> m_descriptionsByName;
};
