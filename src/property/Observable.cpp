#include "property/Observable.h"

#include "property/ChangeManager.h"

Observable::~Observable()
{
    if (!m_hasObservers)
        return;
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
    if (m_hasObservers)
        ChangeManager::instance()->notifyChanged(this);
}
