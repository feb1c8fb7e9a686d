#pragma once

#include "property/GenericUndoCommand.h"
#include "property/Property.h"
#include "property/PropertyUndoStack.h"
#include "property/PropertyValueEquality.h"

#include <QString>

// A value property: one value of type T held inline, with change notification
// and undo. Every concrete class derives from one instance and names itself in
// accept(). Whether a new value differs from the current one is decided by the
// equality rule of T (PropertyValueEquality.h); an equal value changes
// nothing, through either setter.
template <typename T>
class PropertyT : public Property
{
public:
    using ValueType = T;
    using RawSetter = void (PropertyT::*)(const T&);

    PropertyT(GProject* project, const T& value)
        : Property(project)
        , m_value(value)
    {
    }

    T value() const { return m_value; }
    // The value in place, valid until the next change: for comparisons that
    // run many times (sorted-list searches) and should copy nothing.
    const T& valueRef() const { return m_value; }

    // The raw setter, for file readers, undo and redo and code that builds a
    // document: assigns a differing value and notifies; no undo command.
    void setValue(const T& value)
    {
        if (propertyValuesEqual(m_value, value))
            return;
        m_value = value;
        notifyObservers();
    }

    // The undoable setter, for user edits: pushes one mergeable command on the
    // project's undo stack, whose redo runs the raw setter at once, so
    // observers have heard of the change when this returns. Throws Error when
    // the property has no project (propertyUndoStack) and leaves the value.
    virtual void setValue(const T& value, const QString& undoText)
    {
        if (propertyValuesEqual(m_value, value))
            return;
        pushGenericUndoCommand(propertyUndoStack(*this), this, static_cast<RawSetter>(&PropertyT::setValue), m_value,
                               value, undoText, true, true);
    }

    // Any property of the same instance (a PropertyInt never equals a
    // PropertyUnsignedInt) whose value is equal by the rule of T.
    bool valueEquals(const Property& other) const override
    {
        const auto* same = dynamic_cast<const PropertyT*>(&other);
        return same && propertyValuesEqual(m_value, same->m_value);
    }

private:
    T m_value;
};
