#pragma once

class Observable;

// Anything that wants to hear about changes of observables. The change manager
// calls the two notifications on the GUI thread; both do nothing here.
class Observer
{
public:
    Observer() = default;
    Observer(const Observer&) = default;
    Observer& operator=(const Observer&) = default;
    // Drops every registration that names this observer, so nothing reaches it
    // afterwards. A subclass whose members observe should call
    // ChangeManager::detachObserver in its own destructor, before they go.
    virtual ~Observer();

    virtual void observableChanged(Observable* observable);
    // The observable is being destroyed: only its address may be used.
    virtual void observableDestroyed(Observable* observable);

    // Skips this observer in the delivery of the notifications queued in the
    // current bulk operation (also for changes raised during that delivery);
    // destruction notices still come. No effect when nothing is queued. For
    // observers that have just brought themselves fully up to date.
    void discardPendingNotifications();
};
