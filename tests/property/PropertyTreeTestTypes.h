#pragma once

// Small classes of the tests' own for the property tree: keyed list items, a
// counting observer, a computed field, logs of destruction, and a static
// struct pair (a node and a folder derived from it).

#include "property/ComputedPropertyT.h"
#include "property/Observer.h"
#include "property/PropertyListT.h"
#include "property/PropertyStructSchema.h"
#include "property/PropertyStructStatic.h"
#include "property/PropertyValues.h"

#include <QStringList>
#include <QUndoCommand>

// A list item whose key is its text. It counts the calls of keyLessThan, so
// tests can tell an append from a search.
class KeyedItem : public PropertyString
{
public:
    KeyedItem(GProject* project, const QString& key)
        : PropertyString(project, key)
    {
    }

    QString key() const override { return value(); }
    bool keyLessThan(const QString& other) const override
    {
        ++comparisons;
        return PropertyString::keyLessThan(other);
    }

    static inline int comparisons = 0;
};

// Keys that differ only in letter case compare equivalent.
class CaseInsensitiveItem : public KeyedItem
{
public:
    using KeyedItem::KeyedItem;
    bool keyLessThan(const QString& other) const override
    {
        return QString::compare(key(), other, Qt::CaseInsensitive) < 0;
    }
};

class CountingObserver : public Observer
{
public:
    void observableChanged(Observable*) override { ++changes; }
    int changes = 0;
};

// A computed field whose value never changes.
class ConstantComputed : public ComputedPropertyT<bool>
{
public:
    explicit ConstantComputed(GProject* project)
        : ComputedPropertyT<bool>(project, QStringLiteral("constant"))
    {
    }

protected:
    void attachSources() override {}
    void updateSources(Observable*) override {}
    bool compute() override { return true; }
};

// An int field that writes its name to a log when it is destroyed.
class LoggedInt : public PropertyInt
{
public:
    LoggedInt(GProject* project, QStringList* log, const QString& name)
        : PropertyInt(project, 0)
        , m_log(log)
        , m_name(name)
    {
    }
    ~LoggedInt() override { m_log->append(m_name); }

private:
    QStringList* m_log;
    QString m_name;
};

// An undo command that writes to a log when it is destroyed.
class LoggedCommand : public QUndoCommand
{
public:
    LoggedCommand(QStringList* log, const QString& name)
        : QUndoCommand(name)
        , m_log(log)
    {
    }
    ~LoggedCommand() override { m_log->append(text()); }

private:
    QStringList* m_log;
};

// A static struct: "name" and the transient "count".
class TestNode : public PropertyStructStatic
{
public:
    explicit TestNode(GProject* project)
        : PropertyStructStatic(project)
        , m_name(project, QString())
        , m_count(project, 0)
    {
        m_name.setParent(this);
        m_count.setParent(this);
    }

    const PropertyStructSchema* schema() const override { return classSchema(); }
    static const PropertyStructSchema* classSchema()
    {
        static const PropertyStructSchema schema({field(&TestNode::m_name, QStringLiteral("name")),
                                                  field(&TestNode::m_count, QStringLiteral("count"),
                                                        PropertyFieldFlag::Transient)});
        return &schema;
    }

    PropertyString m_name;
    PropertyInt m_count;
};

// Adds "children" after the fields of TestNode.
class TestFolder : public TestNode
{
public:
    explicit TestFolder(GProject* project)
        : TestNode(project)
        , m_children(project, true, QStringLiteral("item"))
    {
        m_children.setParent(this);
    }

    const PropertyStructSchema* schema() const override { return classSchema(); }
    static const PropertyStructSchema* classSchema()
    {
        static const PropertyStructSchema schema({field(&TestFolder::m_children, QStringLiteral("children"))},
                                                 TestNode::classSchema());
        return &schema;
    }

    PropertyListT<TestNode> m_children;
};
