#pragma once

class Property;

// Hears of every change of one document's properties, at once, also inside a
// bulk operation (observers hear of it at the end): for bookkeeping that must
// not miss a change, such as which parts of a document were edited.
// Registered with PropertyChangeListeners; called from the raw setters on
// the document's thread. It must not change the document.
class IPropertyChangeListener
{
public:
    virtual ~IPropertyChangeListener() = default;
    // The property whose value or items changed.
    virtual void propertyChanged(Property* property) = 0;
};
