#pragma once

#include "property/BulkOperation.h"
#include "property/GProject.h"
#include "property/GUndoStack.h"
#include "property/PropertyValueEquality.h"
#include "ui/properties/PropertyEdit.h"

// The part of a property editor that depends on the property class P and its
// value type T: every listed property is a P, values compare by the rule of T
// (PropertyValueEquality.h; for references the preset's identity).
template <typename P, typename T>
class PropertyEditT : public PropertyEdit
{
public:
    using PropertyEdit::PropertyEdit;

    // Throws ErrorTypeConflict for an entry that is not a P (or null) and
    // then changes nothing.
    void setProperties(QList<Property*> properties) override
    {
        for (Property* property : std::as_const(properties)) {
            if (!dynamic_cast<P*>(property))
                throwTypeConflict();
        }
        PropertyEdit::setProperties(std::move(properties));
    }

    bool valuesEqual() const override
    {
        if (m_properties.isEmpty())
            return true;
        const T first = value();
        for (qsizetype i = 1; i < m_properties.size(); ++i) {
            if (!propertyValuesEqual(first, property(i)->value()))
                return false;
        }
        return true;
    }

    // The first property's value; the list must not be empty.
    T value() const { return property(0)->value(); }

    // Writes the value into every listed property that differs, as one undo
    // entry: one command for one property (it may merge with the previous
    // one), a bulk macro "... (Nx)" for several. All properties are compared
    // before any is changed. A setter's refusal passes through; the changes
    // made before it stay, in a closed macro.
    void setValue(const T& newValue)
    {
        QList<P*> changed;
        for (qsizetype i = 0; i < m_properties.size(); ++i) {
            if (!propertyValuesEqual(property(i)->value(), newValue))
                changed.append(property(i));
        }
        const QString text = undoText();
        if (changed.size() == 1) {
            changed.first()->setValue(newValue, text);
        } else if (changed.size() > 1) {
            BulkOperation bulk(m_project->undoStack(), text + QStringLiteral(" (%1x)").arg(changed.size()), true);
            for (P* property : std::as_const(changed))
                property->setValue(newValue, text);
        }
    }

protected:
    P* property(qsizetype index) const { return static_cast<P*>(m_properties.at(index)); }
};
