#pragma once

#include "property/PropertyDescription.h"

// Declares a preset type: its type name, which names the type in messages,
// undo texts and element names, and a description text. It declares a type,
// never a field: the struct factory refuses it among a struct's fields.
class PropertyDescriptionPreset : public PropertyDescription
{
public:
    PropertyDescriptionPreset(const QString& typeName, const QString& description);
    ~PropertyDescriptionPreset() override;

    void accept(PropertyDescriptionVisitor* visitor) override;

    QString typeName() const { return m_typeName; }

private:
    QString m_typeName;
};
