#pragma once

#include "ui/properties/PropertyTreeViewSpecification.h"

// What a path completer shows of the ID tree: the folders below a folder, in
// the folder's order, by name. IDs are never offered, nothing is watched
// (the completer lives for one dialog) and nothing is renamed.
class CompleterSpec : public PropertyTreeViewSpecification
{
public:
    QList<Property*> children(Property* property) override;
    QVariant data(Property* property, int role) override;
    void observe(Property* property, Observer* observer) override;
    bool isEditable(Property* property) override;
};
