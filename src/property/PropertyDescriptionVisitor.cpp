/*
 * Gives the overloads empty bodies, so a visitor overrides just the kinds it handles and the
 * others pass silently. A description's accept passes itself under its concrete type, which
 * selects the overload at compile time; the virtual call then reaches the visitor's override. A
 * kind the visitor forgot therefore raises no error.
 */
#include "property/PropertyDescriptionVisitor.h"

PropertyDescriptionVisitor::~PropertyDescriptionVisitor() = default;

void PropertyDescriptionVisitor::visit(PropertyDescriptionColor*) {}

void PropertyDescriptionVisitor::visit(PropertyDescriptionVector3D*) {}

void PropertyDescriptionVisitor::visit(PropertyDescriptionSizeF*) {}

void PropertyDescriptionVisitor::visit(PropertyDescriptionPointF*) {}

void PropertyDescriptionVisitor::visit(PropertyDescriptionPreset*) {}

void PropertyDescriptionVisitor::visit(PropertyDescriptionFilename*) {}

void PropertyDescriptionVisitor::visit(PropertyDescriptionReference*) {}

void PropertyDescriptionVisitor::visit(PropertyDescriptionEnum*) {}

void PropertyDescriptionVisitor::visit(PropertyDescriptionBool*) {}

void PropertyDescriptionVisitor::visit(PropertyDescriptionString*) {}

void PropertyDescriptionVisitor::visit(PropertyDescriptionDouble*) {}

void PropertyDescriptionVisitor::visit(PropertyDescriptionUnsignedLongLong*) {}

void PropertyDescriptionVisitor::visit(PropertyDescriptionUnsignedInt*) {}

void PropertyDescriptionVisitor::visit(PropertyDescriptionInt*) {}
