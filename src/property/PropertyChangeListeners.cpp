#include "property/PropertyChangeListeners.h"

#include "property/IPropertyChangeListener.h"
#include "property/Property.h"

#include <QThread>
#include <QVarLengthArray>

#include <algorithm>
#include <atomic>
#include <vector>

namespace {

struct Registration
{
    GProject* project;
    IPropertyChangeListener* listener;
};

// The thread of the registrations: only there is the registry read, so it
// needs no lock. Documents live on the GUI thread.
std::atomic<Qt::HANDLE> s_owner{nullptr};

// A handful at most (one per open project): a vector beats a hash.
std::vector<Registration>& registry()
{
    static std::vector<Registration> entries;
    return entries;
}

} // namespace

namespace PropertyChangeListeners {

void add(GProject* project, IPropertyChangeListener* listener)
{
    std::vector<Registration>& entries = registry();
    for (const Registration& entry : entries) {
        if (entry.project == project && entry.listener == listener)
            return;
    }
    s_owner.store(QThread::currentThreadId(), std::memory_order_relaxed);
    entries.push_back({project, listener});
    registrations.store(int(entries.size()), std::memory_order_relaxed);
}

void remove(GProject* project, IPropertyChangeListener* listener)
{
    std::vector<Registration>& entries = registry();
    entries.erase(std::remove_if(entries.begin(), entries.end(),
                                 [&](const Registration& entry) {
                                     return entry.project == project && entry.listener == listener;
                                 }),
                  entries.end());
    registrations.store(int(entries.size()), std::memory_order_relaxed);
}

void dispatch(Observable* observable)
{
    if (QThread::currentThreadId() != s_owner.load(std::memory_order_relaxed))
        return;
    auto* property = dynamic_cast<Property*>(observable);
    if (!property || !property->project())
        return;
    // Gathered first: a listener may end its own registration while it hears
    // of the change, and the others must hear of it all the same.
    QVarLengthArray<IPropertyChangeListener*, 8> listeners;
    for (const Registration& entry : registry()) {
        if (entry.project == property->project())
            listeners.append(entry.listener);
    }
    for (IPropertyChangeListener* listener : listeners)
        listener->propertyChanged(property);
}

} // namespace PropertyChangeListeners
