#pragma once

#include "property/PropertyDescriptionVisitor.h"

#include <QString>

class GProject;
class Property;
class PropertyStructDynamic;

// Turns each description it visits into the matching property, starting at the
// description's default, and adds it to the target under the description's
// name. Owns neither the project nor the target.
//
// Throws what addProperty throws (ErrorAlreadyExists for a name in use; the new
// property is deleted then), and Error "PropertyStruct may not contain a
// preset property" for a preset description, which declares a type and not a
// field.
class PropertyStructFactory : public PropertyDescriptionVisitor
{
public:
    PropertyStructFactory(GProject* project, PropertyStructDynamic* target);

    void visit(PropertyDescriptionColor* description) override;
    void visit(PropertyDescriptionVector3D* description) override;
    void visit(PropertyDescriptionSizeF* description) override;
    void visit(PropertyDescriptionPointF* description) override;
    void visit(PropertyDescriptionPreset* description) override;
    void visit(PropertyDescriptionFilename* description) override;
    void visit(PropertyDescriptionReference* description) override;
    void visit(PropertyDescriptionEnum* description) override;
    void visit(PropertyDescriptionBool* description) override;
    void visit(PropertyDescriptionString* description) override;
    void visit(PropertyDescriptionDouble* description) override;
    void visit(PropertyDescriptionUnsignedLongLong* description) override;
    void visit(PropertyDescriptionUnsignedInt* description) override;
    void visit(PropertyDescriptionInt* description) override;

private:
    template <typename P, typename D>
    void addValue(D* description);
    void add(const QString& name, Property* property);

    GProject* const m_project;
    PropertyStructDynamic* const m_target;
};
