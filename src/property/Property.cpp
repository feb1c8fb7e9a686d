/*
 * Supplies the defaults of document nodes and counts a change in the project, if there is one,
 * before passing it to the observers.
 */
#include "property/Property.h"

#include "property/GProject.h"

#include <atomic>

namespace {

std::atomic<int> s_nextId{0};

} // namespace

Property::Property(GProject* project)
    : m_id(s_nextId.fetch_add(1))
    , m_project(project)
{
}

Property::~Property() = default;

void Property::notifyObservers()
{
    // The count comes first, so whoever hears of the change already finds it included.
    if (m_project)
        m_project->countChange();
    Observable::notifyObservers();
}

bool Property::canCompareValue() const
{
    return true;
}

bool Property::isSerializable() const
{
    return true;
}

QString Property::key() const
{
    return QString();
}

const QString* Property::storedKey() const
{
    return nullptr;
}

bool Property::keyLessThan(const QString& other) const
{
    return QString::compare(key(), other, Qt::CaseSensitive) < 0;
}
