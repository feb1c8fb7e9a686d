/*
 * Defines a two-level tree of property structs, fills it with repeatable values and creates its
 * elements by tag. Document registers the "parents" list with its project and, on request, fills
 * it with Parent objects that each hold a list of Child objects. A Parent is itself a Child with
 * one more field, and its schema is chained to the Child schema in the same way. The tags given to
 * the two lists are the ones BenchFactory answers to, so they must change together.
 */
#pragma once

// The workload shared by the property-form benchmarks: 50,000 parent structs,
// each with a string, an int, a bool and a list of 10 child structs (550,000
// structs), the factory that creates them on reading, and small helpers.
// Included by one source file per benchmark program, hence the unnamed namespace.

#include "core/Error.h"
#include "property/ChangeManager.h"
#include "property/GProject.h"
#include "property/PropertyDescriptionEnum.h"
#include "property/PropertyListT.h"
#include "property/PropertyStructSchema.h"
#include "property/PropertyStructStatic.h"
#include "property/PropertyValues.h"
#include "serialization/PropertyFactory.h"

#include <sys/resource.h>

#include <algorithm>
#include <vector>

namespace {

constexpr int s_parents = 50000;
constexpr int s_childrenEach = 10;
constexpr int s_runs = 3;

class Child : public PropertyStructStatic
{
public:
    // The properties are members of the struct rather than separate heap objects, and each is told
    // its parent once it is constructed.
    explicit Child(GProject* project)
        : PropertyStructStatic(project)
        , m_name(project, QString())
        , m_count(project, 0)
        , m_flag(project, false)
    {
        m_name.setParent(this);
        m_count.setParent(this);
        m_flag.setParent(this);
    }

    const PropertyStructSchema* schema() const override { return classSchema(); }
    static const PropertyStructSchema* classSchema()
    {
        // Built on the first call and shared by all instances, so the returned pointer stays valid
        // until the program exits. The fields are named by member pointers, which need no
        // instance.
        static const PropertyStructSchema schema({field(&Child::m_name, QStringLiteral("name")),
                                                  field(&Child::m_count, QStringLiteral("count")),
                                                  field(&Child::m_flag, QStringLiteral("flag"))});
        return &schema;
    }

    PropertyString m_name;
    PropertyInt m_count;
    PropertyBool m_flag;
};

class Parent : public Child
{
public:
    explicit Parent(GProject* project)
        : Child(project)
        , m_children(project, false, QStringLiteral("child"))
    {
        m_children.setParent(this);
    }

    const PropertyStructSchema* schema() const override { return classSchema(); }
    static const PropertyStructSchema* classSchema()
    {
        // Lists only the added field; name, count and flag come through the Child schema, which
        // this call builds first if needed.
        static const PropertyStructSchema schema({field(&Parent::m_children, QStringLiteral("children"))},
                                                 Child::classSchema());
        return &schema;
    }

    PropertyListT<Child> m_children;
};

class BenchFactory : public PropertyFactory
{
public:
    explicit BenchFactory(GProject* project)
        : m_project(project)
    {
    }

    // Returns a new element for an exact, case-sensitive tag and throws for any other. The list
    // argument is ignored, so the tag alone decides the type.
    Property* createListElement(const QString& tag, PropertyList*) override
    {
        if (tag == QLatin1String("child"))
            return new Child(m_project);
        if (tag == QLatin1String("parent"))
            return new Parent(m_project);
        throw Error(QStringLiteral("Unknown list element '%1'").arg(tag));
    }
    PropertyEnumElement enumElement(PropertyDescriptionEnum* description, const QString& key) override
    {
        return description->elementByKey(key);
    }

private:
    // Not deleted here, so the project must outlive the factory.
    GProject* m_project;
};

// A project with a "parents" list, empty or filled with the workload.
struct Document {
    // Its address goes to the list and to every struct created below.
    GProject project;
    PropertyListT<Parent>* parents;

    explicit Document(bool fill)
    {
        parents = new PropertyListT<Parent>(&project, false, QStringLiteral("parent"));
        project.addProperty(QStringLiteral("parents"), parents);
        // The list is registered by now, so an unfilled document still has an empty "parents"
        // list.
        if (!fill)
            return;
        for (int p = 0; p < s_parents; ++p) {
            auto* parent = new Parent(&project);
            parent->m_name.setValue(QStringLiteral("parent.%1").arg(p));
            parent->m_count.setValue(p);
            parent->m_flag.setValue(p % 2 == 0);
            // Odd children are all named "de-DE", five in each parent. Even ones get a number of
            // their own: child 4 of parent 12 is "child 124". The literal 10 there equals
            // s_childrenEach; with more children per parent, numbers would repeat.
            for (int c = 0; c < s_childrenEach; ++c) {
                auto* child = new Child(&project);
                // Repeated texts, as language codes and states are in real files.
                child->m_name.setValue(c % 2 ? QStringLiteral("de-DE") : QStringLiteral("child %1").arg(p * 10 + c));
                // Child 3 of parent 7 gets 3007. Values may repeat: child 1 of parent 0 and child
                // 0 of parent 1000 both get 1000.
                child->m_count.setValue(c * 1000 + p);
                // True for children 0, 3, 6 and 9.
                child->m_flag.setValue(c % 3 == 0);
                parent->m_children.add(static_cast<Property*>(child));
            }
            parents->add(static_cast<Property*>(parent));
        }
    }
};

// Linux gives ru_maxrss in KiB, and the division rounds down: 300,000 KiB gives 292. It is the
// peak of the whole process, so it does not fall when a document is freed.
long peakResidentMb()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024;
}

// Sorts its own copy, so the caller's order stays. Needs at least one value; of three it returns
// the second, of four the third, without averaging.
double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace
