/*
 * Turns the abstract PropertyVisitor into a base whose subclasses override just what they need.
 * The using declaration matters: without it, the overrides below would hide the inherited
 * structure overloads from calls made through this class.
 */
#pragma once

#include "property/PropertyVisitor.h"

// A visitor whose value overloads do nothing, for walks that care about
// structure or about a few value classes only.
class PropertyVisitorDefault : public PropertyVisitor
{
public:
    using PropertyVisitor::visit;

    // From here to the end, each pure overload of PropertyVisitor gets its override. A further
    // pure one added there would make this class abstract until it is overridden here too.
    void visit(PropertyIntList* property) override;
    void visit(PropertyStringList* property) override;
    void visit(PropertyReference* property) override;
    void visit(PropertyByteArray* property) override;
    void visit(PropertyRect* property) override;
    void visit(PropertyPolygon* property) override;
    void visit(PropertyCircle* property) override;
    void visit(PropertyFilename* property) override;
    void visit(PropertyEnum* property) override;
    void visit(PropertyColor* property) override;
    void visit(PropertyVector3D* property) override;
    void visit(PropertySizeF* property) override;
    void visit(PropertyPointF* property) override;
    void visit(PropertyDouble* property) override;
    void visit(PropertyUnsignedLongLong* property) override;
    void visit(PropertyUnsignedInt* property) override;
    void visit(PropertyInt* property) override;
    void visit(PropertyString* property) override;
    void visit(PropertyBool* property) override;
};
