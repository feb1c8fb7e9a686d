#pragma once

#include <QList>
#include <QVariant>

class Observer;
class Property;

// Tells a PropertyTreeViewModel what to show of a property tree: the rows
// below each property, their data, what refreshes them and whether their names
// may be edited in place. The model asks observe and children once per row,
// when the row is built, and data and isEditable whenever a view needs them.
class PropertyTreeViewSpecification
{
public:
    virtual ~PropertyTreeViewSpecification() = default;

    // The properties shown below the property, in order. A PropertyList among
    // them stands for its elements: one row each, following the list's later
    // changes; anything else is one row for as long as its parent row exists.
    virtual QList<Property*> children(Property* property) = 0;
    // Any role the view asks for, passed on unchanged.
    virtual QVariant data(Property* property, int role) = 0;
    // Attaches the row's observer to every observable that changes its data.
    virtual void observe(Property* property, Observer* observer) = 0;
    virtual bool isEditable(Property* property);
};
