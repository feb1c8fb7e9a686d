#pragma once

// Small property and observer classes of the tests' own, for the property
// system's base classes before the real value properties exist.

#include "property/GenericUndoCommand.h"
#include "property/Observer.h"
#include "property/Property.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QUndoStack>

#include <functional>

// A value property with a raw setter that notifies only on a real change, and
// an undoable edit that goes through pushGenericUndoCommand.
template <typename V>
class TestProperty : public Property
{
public:
    explicit TestProperty(const V& value = V())
        : Property(nullptr)
        , m_value(value)
    {
    }

    const V& value() const { return m_value; }

    void setValue(const V& value)
    {
        if (value == m_value)
            return;
        m_value = value;
        notifyObservers();
    }

    void edit(QUndoStack* stack, const V& value, const QString& text, bool mergeable = true,
              bool changesDocument = true)
    {
        pushGenericUndoCommand(stack, this, &TestProperty::setValue, m_value, value, text, mergeable,
                               changesDocument);
    }

    void accept(PropertyVisitor*) override {}

    bool valueEquals(const Property& other) const override
    {
        const auto* same = dynamic_cast<const TestProperty*>(&other);
        return same && same->m_value == m_value;
    }

private:
    V m_value;
};

using StringProperty = TestProperty<QString>;
using IntProperty = TestProperty<int>;

// Names observables and collects what observers report, one line per call:
// "<observer> changed <observable>" or "<observer> destroyed <observable>".
class Journal
{
public:
    void name(Observable* observable, const QString& name) { m_names.insert(observable, name); }
    QString nameOf(Observable* observable) const { return m_names.value(observable, QStringLiteral("?")); }
    void record(const QString& line) { m_lines.append(line); }
    QStringList take()
    {
        QStringList lines = m_lines;
        m_lines.clear();
        return lines;
    }

private:
    QHash<Observable*, QString> m_names;
    QStringList m_lines;
};

// Records every notification in a journal, then runs an optional reaction.
class RecordingObserver : public Observer
{
public:
    RecordingObserver(Journal* journal, const QString& name)
        : m_journal(journal)
        , m_name(name)
    {
    }

    void observableChanged(Observable* observable) override
    {
        m_journal->record(m_name + QStringLiteral(" changed ") + m_journal->nameOf(observable));
        if (onChanged)
            onChanged(observable);
    }

    void observableDestroyed(Observable* observable) override
    {
        m_journal->record(m_name + QStringLiteral(" destroyed ") + m_journal->nameOf(observable));
    }

    std::function<void(Observable*)> onChanged;

private:
    Journal* m_journal;
    QString m_name;
};
