/*
 * Gives the value overloads empty bodies, so a walk passes over values without effect while the
 * structure overloads inherited from PropertyVisitor still descend. A subclass overrides just the
 * visits it needs.
 */
#include "property/PropertyVisitorDefault.h"

// The walk ends here: the ints are plain values, not properties that could accept a visitor.
void PropertyVisitorDefault::visit(PropertyIntList*) {}

void PropertyVisitorDefault::visit(PropertyStringList*) {}

// Nothing is followed from here; a subclass interested in what the reference leads to must
// override this.
void PropertyVisitorDefault::visit(PropertyReference*) {}

void PropertyVisitorDefault::visit(PropertyByteArray*) {}

void PropertyVisitorDefault::visit(PropertyRect*) {}

void PropertyVisitorDefault::visit(PropertyPolygon*) {}

void PropertyVisitorDefault::visit(PropertyCircle*) {}

void PropertyVisitorDefault::visit(PropertyFilename*) {}

void PropertyVisitorDefault::visit(PropertyEnum*) {}

void PropertyVisitorDefault::visit(PropertyColor*) {}

void PropertyVisitorDefault::visit(PropertyVector3D*) {}

void PropertyVisitorDefault::visit(PropertySizeF*) {}

void PropertyVisitorDefault::visit(PropertyPointF*) {}

void PropertyVisitorDefault::visit(PropertyDouble*) {}

void PropertyVisitorDefault::visit(PropertyUnsignedLongLong*) {}

void PropertyVisitorDefault::visit(PropertyUnsignedInt*) {}

void PropertyVisitorDefault::visit(PropertyInt*) {}

void PropertyVisitorDefault::visit(PropertyString*) {}

void PropertyVisitorDefault::visit(PropertyBool*) {}
