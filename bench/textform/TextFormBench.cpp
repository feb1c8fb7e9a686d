// The text project form is the hand-editable alternative to XML for large
// projects. Measures, for 50,000 structs that each hold a string, an int, a
// bool and a list of 10 child structs with a string, an int and a bool
// (550,000 structs in all): PropertyTextWriteVisitor::writeDocument, and
// PropertyTextSourceBuffer plus PropertyTextReadVisitor into a fresh tree
// (inside one bulk operation, as the project reader does). Prints the
// milliseconds and MB/s of each step and the size of the document.

#include "property/ChangeManager.h"
#include "property/Error.h"
#include "property/GProject.h"
#include "property/PropertyDescriptionEnum.h"
#include "property/PropertyListT.h"
#include "property/PropertyStructSchema.h"
#include "property/PropertyStructStatic.h"
#include "property/PropertyValues.h"
#include "serialization/PropertyFactory.h"
#include "serialization/PropertySerializer.h"
#include "serialization/PropertyTextReadVisitor.h"
#include "serialization/PropertyTextSourceBuffer.h"
#include "serialization/PropertyTextWriteVisitor.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int s_parents = 50000;
constexpr int s_childrenEach = 10;
constexpr int s_runs = 3;

class Child : public PropertyStructStatic
{
public:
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
    GProject* m_project;
};

// A project with a "parents" list, empty or filled with the workload.
struct Document {
    GProject project;
    PropertyListT<Parent>* parents;

    explicit Document(bool fill)
    {
        parents = new PropertyListT<Parent>(&project, false, QStringLiteral("parent"));
        project.addProperty(QStringLiteral("parents"), parents);
        if (!fill)
            return;
        for (int p = 0; p < s_parents; ++p) {
            auto* parent = new Parent(&project);
            parent->m_name.setValue(QStringLiteral("parent.%1").arg(p));
            parent->m_count.setValue(p);
            parent->m_flag.setValue(p % 2 == 0);
            for (int c = 0; c < s_childrenEach; ++c) {
                auto* child = new Child(&project);
                // Repeated texts, as language codes and states are in real files.
                child->m_name.setValue(c % 2 ? QStringLiteral("de-DE") : QStringLiteral("child %1").arg(p * 10 + c));
                child->m_count.setValue(c * 1000 + p);
                child->m_flag.setValue(c % 3 == 0);
                parent->m_children.add(static_cast<Property*>(child));
            }
            parents->add(static_cast<Property*>(parent));
        }
    }
};

long peakResidentMb()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);

    Document source(true);
    std::printf("tree built: %d structs, peak resident memory %ld MB\n", s_parents * (1 + s_childrenEach),
                peakResidentMb());

    std::vector<double> writeMs, readMs;
    QByteArray bytes;
    for (int run = 0; run < s_runs; ++run) {
        QElapsedTimer timer;
        timer.start();
        PropertySerializer serializer;
        PropertyTextWriteVisitor writer(QStringLiteral("/"), &serializer, false);
        bytes = writer.writeDocument(&source.project, QStringLiteral("verbatrix_project"), 1, QStringLiteral("5.7.0"));
        writeMs.push_back(timer.nsecsElapsed() / 1e6);

        Document target(false);
        timer.restart();
        BenchFactory factory(&target.project);
        PropertyTextReadVisitor reader(&target.project, &factory);
        ChangeManager::instance()->startBulkOperation();
        try {
            PropertyTextSourceBuffer cursor(bytes);
            QByteArrayView type;
            QByteArrayView appVersion;
            int format = 0;
            int schema = 0;
            if (!cursor.readHeader(type, format, schema, appVersion))
                throw Error(QStringLiteral("no text-form header"));
            reader.read(&cursor, &target.project, QStringLiteral("/"));
        } catch (const Error& error) {
            ChangeManager::instance()->finishBulkOperation();
            std::fprintf(stderr, "read failed: %s\n", qPrintable(error.toString()));
            return 1;
        }
        ChangeManager::instance()->finishBulkOperation();
        readMs.push_back(timer.nsecsElapsed() / 1e6);
        if (target.parents->count() != s_parents) {
            std::fprintf(stderr, "read %d parents\n", target.parents->count());
            return 1;
        }
        std::printf("run %d: write %.0f ms, read %.0f ms\n", run + 1, writeMs.back(), readMs.back());
    }

    const double mb = bytes.size() / 1e6;
    std::printf("document: %lld bytes\n", static_cast<long long>(bytes.size()));
    std::printf("median of %d runs: write %.0f ms (%.1f MB/s), read %.0f ms (%.1f MB/s)\n", s_runs, median(writeMs),
                mb / (median(writeMs) / 1000), median(readMs), mb / (median(readMs) / 1000));
    std::printf("peak resident memory: %ld MB\n", peakResidentMb());
    return 0;
}
