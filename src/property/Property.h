#pragma once

#include "property/Observable.h"

#include <QString>

class GProject;
class PropertyVisitor;

// The base of every node of a document tree. A property belongs to one
// document for its whole life and knows the struct or list that currently
// holds it (null while detached). Its id is a process-wide serial number for
// diagnostics; no behaviour depends on it. Properties may be constructed on
// any thread; everything else runs on the document's thread.
class Property : public Observable
{
public:
    // A GProject passes itself, so the root of a document is its own project.
    explicit Property(GProject* project);
    ~Property() override;

    GProject* project() const { return m_project; }
    Property* parent() const { return m_parent; }
    // Called by the struct and list operations; notifies nobody.
    void setParent(Property* parent) { m_parent = parent; }
    int id() const { return m_id; }
    // Observable::notifyObservers, counted also as a change of the project
    // (GProject::changeSerial).
    void notifyObservers();

    // Calls the visitor's one overload for the concrete class.
    virtual void accept(PropertyVisitor* visitor) = 0;
    // Same type and an equal value.
    virtual bool valueEquals(const Property& other) const = 0;
    // False makes a struct holding this property unequal to every other struct.
    virtual bool canCompareValue() const;
    // False keeps the property out of project files.
    virtual bool isSerializable() const;
    // The item's identity within a sorted list; null by default.
    virtual QString key() const;
    // key() sorts strictly before other, code unit by code unit.
    virtual bool keyLessThan(const QString& other) const;
    // The key as the item holds it, for searches that compare it many times
    // without copying; valid until the key changes. Null (the default) when
    // the key is computed: use key() then.
    virtual const QString* storedKey() const;

private:
    // The id first: it fills the room the observable's flag leaves before
    // the pointers, so each of the many properties of a project is 8 bytes
    // smaller.
    const int m_id;
    GProject* const m_project;
    Property* m_parent = nullptr;
};
