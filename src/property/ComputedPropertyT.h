#pragma once

#include "property/ChangeManager.h"
#include "property/Observer.h"
#include "property/Property.h"

#include <QString>

// A read-only property derived from other properties. It attaches to its
// sources on the first read, never at construction, so one that nobody reads
// observes nothing and never notifies. It recomputes on every change of a
// source and notifies its own observers only when the result differs. It is
// never visited, compared inside structs or written to files.
// Instances for QString and bool.
template <typename T>
class ComputedPropertyT : public Property, public Observer
{
public:
    // The owner's schema or struct keeps the field name, not this object.
    ComputedPropertyT(GProject* project, const QString& fieldName)
        : Property(project)
    {
        Q_UNUSED(fieldName);
    }

    ~ComputedPropertyT() override
    {
        // Stop notifications before the subclass's sources and members go.
        if (ChangeManager* changes = ChangeManager::existingInstance())
            changes->detachObserver(this);
    }

    // Subclasses offer it under their own accessor names.
    T value() const
    {
        auto* self = const_cast<ComputedPropertyT*>(this);
        if (m_attachPending) {
            self->m_attachPending = false;
            self->attachSources();
        }
        if (!m_cached) {
            self->m_value = self->compute();
            self->m_cached = true;
        }
        return m_value;
    }

    void accept(PropertyVisitor*) override {}

    bool valueEquals(const Property& other) const override
    {
        const auto* computed = dynamic_cast<const ComputedPropertyT<T>*>(&other);
        return computed && value() == computed->value();
    }

    bool canCompareValue() const override { return false; }
    bool isSerializable() const override { return false; }

    void observableChanged(Observable* observable) override
    {
        updateSources(observable);
        const T previous = m_value;
        m_value = compute();
        m_cached = true;
        if (!(m_value == previous))
            notifyObservers();
    }

protected:
    // Observes every property the result depends on (addObserver(this)).
    virtual void attachSources() = 0;
    // Runs before each recomputation after a change, so that a subclass can
    // observe new sources; not before the first computation.
    virtual void updateSources(Observable* changed) = 0;
    virtual T compute() = 0;

private:
    T m_value{};
    bool m_attachPending = true;
    bool m_cached = false;
};
