/*
 * Gathers raw pointers to the properties of a tree, either in one call through collect() or by
 * passing a visitor to accept() and reading properties() afterwards. The pointers own nothing and
 * are valid no longer than the properties themselves.
 */
#pragma once

#include "property/PropertyVisitor.h"

#include <QList>

class Property;

// Every property of a tree in pre-order: each container before its children,
// fields in field order, items in list order. Computed properties accept no
// visitor and are missing.
class CollectPropertiesVisitor : public PropertyVisitor
{
public:
    // The result is a snapshot: fields or items added to the tree later do not appear in it.
    static QList<Property*> collect(Property* root);

    void visit(GProject* property) override;
    void visit(PropertyPreset* property) override;
    void visit(PropertyPresetCollection* property) override;
    void visit(PropertyStruct* property) override;
    void visit(PropertyList* property) override;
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

    // Refers to the visitor's own list, so it grows with further visits and must not outlive the
    // visitor.
    const QList<Property*>& properties() const { return m_properties; }

private:
    // Nothing clears it, so a visitor used on a second tree appends to the entries of the first.
    QList<Property*> m_properties;
};
