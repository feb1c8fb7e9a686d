/*
 * Counts each change, then tells the observers through ChangeManager and last the registered
 * listeners. The flag set by addObserver() lets unwatched objects skip ChangeManager, both here
 * and on destruction.
 */
#include "property/Observable.h"

#include "property/ChangeManager.h"
#include "property/PropertyChangeListeners.h"

#include <atomic>

namespace {

std::atomic<quint64> s_changeSerial{0};

} // namespace

Observable::~Observable()
{
    if (!m_hasObservers)
        return;
    // Derived parts are already destroyed at this point, so nothing may call into them any more.
    if (ChangeManager* changes = ChangeManager::existingInstance())
        changes->removeObservable(this);
}

void Observable::addObserver(Observer* observer)
{
    m_hasObservers = true;
    ChangeManager::instance()->attach(observer, this);
}

void Observable::removeObserver(Observer* observer)
{
    ChangeManager::instance()->detach(observer, this);
}

void Observable::notifyObservers()
{
    // Counted before anyone is told, so an observer that reads changeSerial() already sees this
    // change.
    s_changeSerial.fetch_add(1, std::memory_order_relaxed);
    if (m_hasObservers)
        ChangeManager::instance()->notifyChanged(this);
    if (PropertyChangeListeners::registrations.load(std::memory_order_relaxed) > 0)
        PropertyChangeListeners::dispatch(this);
}

quint64 Observable::changeSerial()
{
    return s_changeSerial.load(std::memory_order_relaxed);
}
