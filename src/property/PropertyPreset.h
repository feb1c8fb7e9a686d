#pragma once

#include "property/PropertyStructDynamic.h"

class PropertyDescriptionPreset;
class PropertyString;

// One set of settings of a preset type: a struct with the fields "name" (a
// PropertyString, empty at first) and "data" (a dynamic struct with one field
// per field description of the type, in order; no fields without a type). A
// non-empty name makes it a named preset that a collection shares; an unnamed
// one is the private settings of one reference.
//
// The type is not owned; null for a preset made without one.
class PropertyPreset : public PropertyStructDynamic
{
public:
    // Throws what building the data struct from the type's descriptions throws.
    PropertyPreset(GProject* project, PropertyDescriptionPreset* description);

    void accept(PropertyVisitor* visitor) override;

    PropertyDescriptionPreset* description() const { return m_description; }
    // Only for a copy, whose data is filled field by field before it gets the
    // type of its source; the data struct is not rebuilt.
    void setDescription(PropertyDescriptionPreset* description) { m_description = description; }

    // The fields, looked up like propertyAs(): a missing one throws
    // ErrorDoesNotExist "requested undefined property '%1'", one of another
    // class ErrorTypeConflict "requested property '%1' has wrong type".
    PropertyString* nameProperty() const;
    PropertyStruct* data() const;
    // The name is not empty; throws as nameProperty().
    bool hasName() const;

private:
    PropertyDescriptionPreset* m_description;
};
