/*
 * Supplies the default depth-first descent: the structure overloads forward to two virtual
 * walkers, and these hand the same visitor on to each child.
 */
#include "property/PropertyVisitor.h"

#include "property/GProject.h"
#include "property/PropertyList.h"
#include "property/PropertyPreset.h"
#include "property/PropertyPresetCollection.h"
#include "property/PropertyStruct.h"

PropertyVisitor::~PropertyVisitor() = default;

// Because visitStruct is virtual, a subclass that overrides it changes the walk for projects,
// presets and structs at once.
void PropertyVisitor::visit(GProject* property)
{
    visitStruct(property);
}

void PropertyVisitor::visit(PropertyPreset* property)
{
    visitStruct(property);
}

void PropertyVisitor::visit(PropertyPresetCollection* property)
{
    visitList(property);
}

void PropertyVisitor::visit(PropertyStruct* property)
{
    visitStruct(property);
}

void PropertyVisitor::visit(PropertyList* property)
{
    visitList(property);
}

void PropertyVisitor::visitStruct(PropertyStruct* property)
{
    property->forEachElement([this](const QString&, Property* field) { field->accept(this); });
}

void PropertyVisitor::visitList(PropertyList* property)
{
    // Read once, before the loop: with three items, indexes 0 to 2 are requested even if a visit
    // shortened the list.
    const int count = property->count();
    for (int i = 0; i < count; ++i)
        property->at(i)->accept(this);
}
