/*
 * Flattens a property tree into one list by appending each visited property to m_properties.
 * Container overloads append themselves first and then descend through visitStruct() or
 * visitList(), whose children come back to these overloads; the others just append. Appending
 * after the descent would break the order that the header promises.
 */
#include "property/CollectPropertiesVisitor.h"

#include "property/GProject.h"
#include "property/PropertyByteArray.h"
#include "property/PropertyEnum.h"
#include "property/PropertyList.h"
#include "property/PropertyPreset.h"
#include "property/PropertyPresetCollection.h"
#include "property/PropertyReference.h"
#include "property/PropertyStruct.h"
#include "property/PropertyValues.h"

// The root must not be null and is itself the first entry; a computed root gives an empty list.
// The list is returned by value, so it outlives the local visitor.
QList<Property*> CollectPropertiesVisitor::collect(Property* root)
{
    CollectPropertiesVisitor visitor;
    root->accept(&visitor);
    return visitor.m_properties;
}

void CollectPropertiesVisitor::visit(GProject* property)
{
    m_properties.append(property);
    visitStruct(property);
}

void CollectPropertiesVisitor::visit(PropertyPreset* property)
{
    m_properties.append(property);
    visitStruct(property);
}

// A struct with a field "a" and a list "b" of two values gives five entries: struct, a, b, first
// item, second item.
void CollectPropertiesVisitor::visit(PropertyStruct* property)
{
    m_properties.append(property);
    visitStruct(property);
}

void CollectPropertiesVisitor::visit(PropertyPresetCollection* property)
{
    m_properties.append(property);
    visitList(property);
}

void CollectPropertiesVisitor::visit(PropertyList* property)
{
    m_properties.append(property);
    visitList(property);
}

// The numbers inside are not properties of their own, so the whole list is one entry.
void CollectPropertiesVisitor::visit(PropertyIntList* property)
{
    m_properties.append(property);
}

void CollectPropertiesVisitor::visit(PropertyStringList* property)
{
    m_properties.append(property);
}

// The preset it refers to is not followed, named or not, so a preset held by a reference alone is
// missing from the result. Cloning differs here: it descends into an unnamed one.
void CollectPropertiesVisitor::visit(PropertyReference* property)
{
    m_properties.append(property);
}

void CollectPropertiesVisitor::visit(PropertyByteArray* property)
{
    m_properties.append(property);
}

void CollectPropertiesVisitor::visit(PropertyRect* property)
{
    m_properties.append(property);
}

void CollectPropertiesVisitor::visit(PropertyPolygon* property)
{
    m_properties.append(property);
}

void CollectPropertiesVisitor::visit(PropertyCircle* property)
{
    m_properties.append(property);
}

void CollectPropertiesVisitor::visit(PropertyFilename* property)
{
    m_properties.append(property);
}

void CollectPropertiesVisitor::visit(PropertyEnum* property)
{
    m_properties.append(property);
}

void CollectPropertiesVisitor::visit(PropertyColor* property)
{
    m_properties.append(property);
}

void CollectPropertiesVisitor::visit(PropertyVector3D* property)
{
    m_properties.append(property);
}

void CollectPropertiesVisitor::visit(PropertySizeF* property)
{
    m_properties.append(property);
}

void CollectPropertiesVisitor::visit(PropertyPointF* property)
{
    m_properties.append(property);
}

void CollectPropertiesVisitor::visit(PropertyDouble* property)
{
    m_properties.append(property);
}

void CollectPropertiesVisitor::visit(PropertyUnsignedLongLong* property)
{
    m_properties.append(property);
}

void CollectPropertiesVisitor::visit(PropertyUnsignedInt* property)
{
    m_properties.append(property);
}

void CollectPropertiesVisitor::visit(PropertyInt* property)
{
    m_properties.append(property);
}

void CollectPropertiesVisitor::visit(PropertyString* property)
{
    m_properties.append(property);
}

void CollectPropertiesVisitor::visit(PropertyBool* property)
{
    m_properties.append(property);
}
