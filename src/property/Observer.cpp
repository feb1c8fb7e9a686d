/*
 * Hands an observer's destruction and its discard requests to the change manager.
 */
#include "property/Observer.h"

#include "property/ChangeManager.h"

Observer::~Observer()
{
    // With no manager there is nothing to detach from.
    if (ChangeManager* changes = ChangeManager::existingInstance())
        changes->detachObserver(this);
}

void Observer::observableChanged(Observable*)
{
}

void Observer::observableDestroyed(Observable*)
{
}

void Observer::discardPendingNotifications()
{
    ChangeManager::instance()->discardPendingNotifications(this);
}
