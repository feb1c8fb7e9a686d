#pragma once

#include <QHash>
#include <QSet>

#include <utility>
#include <vector>

class Observable;
class Observer;

// The one process-wide registry between observables and observers, and the
// queue of bulk operations: while one is open, change notifications are
// queued and every changed observable is announced once, in the order of its
// last change, when the outermost one finishes. Destruction notices are never
// queued. That finish beats WorkPulse (without cancel) after each announced
// observable, so under a progress dialog the windows repaint between two
// observers' reactions: an observer leaves its models consistent on return.
//
// Observers of one observable are called newest registration first, each at
// most once per pass; one that is detached or destroyed by an earlier reaction
// is not called, nor one attached during the pass. Detaching is lazy: entries
// stay in the maps until more than 10000 have accumulated and a bulk operation
// finishes; a finish purges for some 40 ms at most and leaves the rest to the
// next ones.
//
// GUI thread only, except that instance() may be called from any thread.
// Exceptions thrown by an observer pass through; what a failed delivery left
// in the queue goes out with the next outermost finish.
class ChangeManager
{
public:
    // Created on first use, destroyed at exit with the other statics.
    static ChangeManager* instance();
    // The manager while it exists, else null: for destructors that may run
    // before its first use or after its static destruction.
    static ChangeManager* existingInstance();

    virtual ~ChangeManager();

    // The observer comes first in attach and detach.
    void attach(Observer* observer, Observable* observable);
    void detach(Observer* observer, Observable* observable);
    void detachObserver(Observer* observer);
    // Announces the end of the observable, then ends its registrations.
    void removeObservable(Observable* observable);

    void notifyChanged(Observable* observable);
    void notifyDestroyed(Observable* observable);
    void discardPendingNotifications(Observer* observer);

    // Every start needs exactly one finish, also on error paths. A finish
    // without an open bulk operation is logged and ignored.
    void startBulkOperation();
    void finishBulkOperation();

    // One bulk operation for the lifetime of a scope, finished also when an
    // exception leaves it.
    class BulkScope
    {
    public:
        BulkScope() { ChangeManager::instance()->startBulkOperation(); }
        ~BulkScope() { ChangeManager::instance()->finishBulkOperation(); }
        Q_DISABLE_COPY_MOVE(BulkScope)
    };

    int bulkDepth() const { return m_bulkDepth; }
    // Detaches since the last purge of the lazily removed entries; after a
    // purge that ran out of time, the detached pairs it left.
    int deletedEntries() const { return m_deletedEntries; }

    // Diagnostics: drops all registrations, the queue and the depth, as if the
    // manager were new. For tests that need a clean start.
    void reset();
    // Writes counts of observables and observers under "ChangeManager" at WARN.
    void dumpStatistics() const;

private:
    ChangeManager();
    Q_DISABLE_COPY_MOVE(ChangeManager)

    enum class Notice { Changed, Destroyed };
    using Pair = std::pair<Observer*, Observable*>;

    void detachObservable(Observable* observable);
    void purgeDeletedEntries();
    void deliver(Observable* observable, Notice notice);
    bool isLive(Observer* observer, Observable* observable) const
    {
        return m_registeredPairs.contains(Pair(observer, observable));
    }

    // Entries are appended, so each vector runs oldest first; readers walk it
    // backwards to get the newest registration first.
    QHash<Observable*, std::vector<Observer*>> m_observersOf;
    QHash<Observer*, std::vector<Observable*>> m_observablesOf;
    QSet<Pair> m_registeredPairs;
    // The pairs detached since the last purge, whose entries it drops.
    std::vector<Pair> m_detachedPairs;
    int m_deletedEntries = 0;
    int m_bulkDepth = 0;
    std::vector<Observable*> m_pendingList;
    QSet<Observable*> m_pendingSet;
    QSet<Observer*> m_skippedObservers;
};
