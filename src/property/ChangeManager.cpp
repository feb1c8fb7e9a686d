#include "property/ChangeManager.h"

#include "core/DemangledTypeName.h"
#include "core/GLogStream.h"
#include "core/WorkPulse.h"
#include "property/Observable.h"
#include "property/Observer.h"

#include <QElapsedTimer>
#include <QStringList>
#include <QVarLengthArray>

#include <algorithm>
#include <atomic>
#include <iterator>
#include <typeinfo>

namespace {

const char* const s_category = "ChangeManager";

// More detaches than this make the next finish purge the dead entries.
constexpr int s_purgeThreshold = 10000;
// A purge takes the detached pairs in slices of this many, and starts no
// slice past its budget.
constexpr size_t s_purgeSlice = 8192;
constexpr qint64 s_purgeBudgetMs = 40;

// Up to this many entries a linear search beats building a hash set.
constexpr qsizetype s_linearSearchLimit = 16;

std::atomic<bool> s_alive{false};

// Remembers who has been handled in one pass. The set is built only for long
// lists, so the common pass over one or two observers allocates nothing.
template <typename T>
class SeenSet
{
public:
    explicit SeenSet(qsizetype expected) : m_useHash(expected > s_linearSearchLimit) {}

    // True when the value was not seen before.
    bool insert(T* value)
    {
        if (m_useHash) {
            const qsizetype before = m_hash.size();
            m_hash.insert(value);
            return m_hash.size() != before;
        }
        if (std::find(m_list.cbegin(), m_list.cend(), value) != m_list.cend())
            return false;
        m_list.append(value);
        return true;
    }

    bool contains(T* value) const
    {
        if (m_useHash)
            return m_hash.contains(value);
        return std::find(m_list.cbegin(), m_list.cend(), value) != m_list.cend();
    }

private:
    bool m_useHash;
    QVarLengthArray<T*, 8> m_list;
    QSet<T*> m_hash;
};

// Keeps the live entries of one key, each once, at the place of its newest
// entry. Dropping the older duplicate of a re-attached pair changes no call,
// since a pass calls each observer once at its newest entry anyway; without it
// a pair that is detached and attached again before every purge would grow its
// list for good.
template <typename T, typename IsLive>
void compactEntries(std::vector<T*>& entries, IsLive isLive)
{
    SeenSet<T> seen(qsizetype(entries.size()));
    // Newest first, packed towards the end; the write position never passes
    // the read position, so nothing unread is overwritten.
    auto write = entries.end();
    for (auto read = entries.end(); read != entries.begin();) {
        --read;
        if (isLive(*read) && seen.insert(*read))
            *--write = *read;
    }
    entries.erase(entries.begin(), write);
}

// One block of dumpStatistics, over observersOf (keys observables) or
// observablesOf (keys observers).
template <typename Key, typename Value, typename IsLive>
void writeStatistics(const QHash<Key*, std::vector<Value*>>& entriesOf, IsLive isLive, const char* keyWord,
                     const char* thresholdWord, const char* valueWord, const char* largeWord)
{
    static const int thresholds[] = {2, 10, 1000, 10000, 50000, 100000};
    int keysWithLive = 0;
    int atLeast[std::size(thresholds)] = {};
    int deadEntries = 0;
    QStringList largeClasses;
    for (auto it = entriesOf.cbegin(); it != entriesOf.cend(); ++it) {
        int live = 0;
        for (Value* value : it.value()) {
            if (isLive(it.key(), value))
                ++live;
        }
        if (live == 0)
            continue;
        ++keysWithLive;
        deadEntries += int(it.value().size()) - live;
        for (size_t i = 0; i < std::size(thresholds); ++i) {
            if (live >= thresholds[i])
                ++atLeast[i];
        }
        if (live >= 100) {
            const QString name = demangledTypeName(typeid(*it.key()));
            if (!largeClasses.contains(name))
                largeClasses.append(name);
        }
    }

    G_LOG_CAT(GLogLevels::Warning, s_category) << keysWithLive << keyWord;
    for (size_t i = 0; i < std::size(thresholds); ++i)
        G_LOG_CAT(GLogLevels::Warning, s_category) << atLeast[i] << thresholdWord << thresholds[i] << valueWord;
    G_LOG_CAT(GLogLevels::Warning, s_category) << largeWord << largeClasses.join(QStringLiteral(", ")).toUtf8();
    G_LOG_CAT(GLogLevels::Warning, s_category) << "deleted entries:" << deadEntries;
}

} // namespace

ChangeManager* ChangeManager::instance()
{
    static ChangeManager manager;
    return &manager;
}

ChangeManager* ChangeManager::existingInstance()
{
    return s_alive.load(std::memory_order_acquire) ? instance() : nullptr;
}

ChangeManager::ChangeManager()
{
    s_alive.store(true, std::memory_order_release);
}

ChangeManager::~ChangeManager()
{
    s_alive.store(false, std::memory_order_release);
}

void ChangeManager::attach(Observer* observer, Observable* observable)
{
    const qsizetype before = m_registeredPairs.size();
    m_registeredPairs.insert(Pair(observer, observable));
    if (m_registeredPairs.size() == before)
        return;
    // Always a new entry, even next to a dead one of the same pair.
    m_observersOf[observable].push_back(observer);
    m_observablesOf[observer].push_back(observable);
}

void ChangeManager::detach(Observer* observer, Observable* observable)
{
    // The map entries stay for the purge: a detach never walks an entry list.
    if (m_registeredPairs.remove(Pair(observer, observable)))
        m_detachedPairs.push_back(Pair(observer, observable));
    ++m_deletedEntries;
}

void ChangeManager::detachObserver(Observer* observer)
{
    // Every pair of the observer ends, so its own list goes now, taken
    // rather than copied: a view's rows end by the ten thousand, each with
    // a list, and then only the observables' lists wait for the purge.
    const auto it = m_observablesOf.find(observer);
    if (it == m_observablesOf.end())
        return;
    const std::vector<Observable*> observables = std::move(it.value());
    m_observablesOf.erase(it);
    for (Observable* observable : observables)
        detach(observer, observable);
}

void ChangeManager::removeObservable(Observable* observable)
{
    notifyDestroyed(observable);
    detachObservable(observable);
}

void ChangeManager::detachObservable(Observable* observable)
{
    const auto it = m_observersOf.constFind(observable);
    if (it == m_observersOf.cend())
        return;
    const std::vector<Observer*> observers = it.value();
    for (Observer* observer : observers)
        detach(observer, observable);
}

void ChangeManager::notifyChanged(Observable* observable)
{
    if (m_bulkDepth != 0) {
        m_pendingList.push_back(observable);
        m_pendingSet.insert(observable);
        return;
    }
    deliver(observable, Notice::Changed);
}

void ChangeManager::notifyDestroyed(Observable* observable)
{
    // Its place in the pending list goes at the next compaction.
    m_pendingSet.remove(observable);
    deliver(observable, Notice::Destroyed);
}

void ChangeManager::deliver(Observable* observable, Notice notice)
{
    const auto it = m_observersOf.constFind(observable);
    if (it == m_observersOf.cend())
        return;
    // A snapshot, since reactions may attach and detach; each call below checks
    // that its pair is still live.
    const std::vector<Observer*>& entries = it.value();
    const QVarLengthArray<Observer*, 8> snapshot(entries.crbegin(), entries.crend());
    SeenSet<Observer> called(snapshot.size());
    for (Observer* observer : snapshot) {
        if (!isLive(observer, observable) || called.contains(observer))
            continue;
        if (notice == Notice::Changed && !m_skippedObservers.isEmpty() && m_skippedObservers.contains(observer))
            continue;
        called.insert(observer);
        if (notice == Notice::Changed)
            observer->observableChanged(observable);
        else
            observer->observableDestroyed(observable);
    }
}

void ChangeManager::discardPendingNotifications(Observer* observer)
{
    if (!m_pendingSet.isEmpty())
        m_skippedObservers.insert(observer);
}

void ChangeManager::startBulkOperation()
{
    ++m_bulkDepth;
}

void ChangeManager::finishBulkOperation()
{
    // Left to itself an unmatched finish would take the depth below 0 and
    // queue every later change for good.
    if (m_bulkDepth == 0) {
        G_LOG_CAT(GLogLevels::Critical, s_category) << "finishBulkOperation without an open bulk operation; ignored";
        return;
    }
    if (m_deletedEntries > s_purgeThreshold)
        purgeDeletedEntries();
    if (--m_bulkDepth != 0)
        return;

    // Each observable once, at the place of its last change.
    std::vector<Observable*> compacted;
    compacted.reserve(size_t(m_pendingSet.size()));
    {
        SeenSet<Observable> seen(m_pendingSet.size());
        for (auto it = m_pendingList.crbegin(); it != m_pendingList.crend(); ++it) {
            if (m_pendingSet.contains(*it) && seen.insert(*it))
                compacted.push_back(*it);
        }
    }
    std::reverse(compacted.begin(), compacted.end());
    // The queue keeps the compacted list while it is delivered: a bulk operation
    // that an observer opens and closes meanwhile delivers all of it and empties
    // it, and this pass then finds nothing left in the pending set.
    m_pendingList = compacted;
    for (Observable* observable : compacted) {
        if (m_pendingSet.contains(observable))
            notifyChanged(observable);
        // A large merge announces hundreds of thousands of changes. Between
        // two of them every observer has caught up, so the window may
        // repaint; a cancel waits for the work's next beat, as delivery runs
        // to its end.
        WorkPulse::beatWithoutCancel();
    }
    m_pendingList.clear();
    m_pendingSet.clear();
    m_skippedObservers.clear();
}

void ChangeManager::purgeDeletedEntries()
{
    if (m_registeredPairs.isEmpty()) {
        m_observablesOf.clear();
        m_observersOf.clear();
        m_detachedPairs.clear();
        m_deletedEntries = 0;
        return;
    }
    // Only the lists of a detached pair's two ends hold dead entries, so a
    // purge walks those, not every list. A slice at a time within a budget:
    // reading a large project detaches pairs by the hundred thousand, and
    // one finish must not hold the window that long; the rest goes at the
    // next finishes.
    QElapsedTimer clock;
    clock.start();
    std::vector<Observer*> observers;
    std::vector<Observable*> observables;
    while (!m_detachedPairs.empty()) {
        const size_t slice = std::min(m_detachedPairs.size(), s_purgeSlice);
        observers.clear();
        observables.clear();
        for (auto it = m_detachedPairs.end() - qsizetype(slice); it != m_detachedPairs.end(); ++it) {
            observers.push_back(it->first);
            observables.push_back(it->second);
        }
        m_detachedPairs.resize(m_detachedPairs.size() - slice);
        std::sort(observers.begin(), observers.end());
        observers.erase(std::unique(observers.begin(), observers.end()), observers.end());
        std::sort(observables.begin(), observables.end());
        observables.erase(std::unique(observables.begin(), observables.end()), observables.end());
        for (Observer* observer : observers) {
            const auto it = m_observablesOf.find(observer);
            if (it == m_observablesOf.end())
                continue;
            compactEntries(it.value(), [&](Observable* observable) { return isLive(observer, observable); });
            if (it.value().empty())
                m_observablesOf.erase(it);
        }
        for (Observable* observable : observables) {
            const auto it = m_observersOf.find(observable);
            if (it == m_observersOf.end())
                continue;
            compactEntries(it.value(), [&](Observer* observer) { return isLive(observer, observable); });
            if (it.value().empty())
                m_observersOf.erase(it);
        }
        if (clock.hasExpired(s_purgeBudgetMs))
            break;
        // The finishes of a long operation's steps may each purge.
        WorkPulse::beatWithoutCancel();
    }
    m_deletedEntries = int(m_detachedPairs.size());
}

void ChangeManager::reset()
{
    m_observersOf.clear();
    m_observablesOf.clear();
    m_registeredPairs.clear();
    m_detachedPairs.clear();
    m_deletedEntries = 0;
    m_bulkDepth = 0;
    m_pendingList.clear();
    m_pendingSet.clear();
    m_skippedObservers.clear();
}

void ChangeManager::dumpStatistics() const
{
    writeStatistics(
        m_observersOf, [this](Observable* observable, Observer* observer) { return isLive(observer, observable); },
        "observables", "observables with at least", "observers", "large observables:");
    writeStatistics(
        m_observablesOf, [this](Observer* observer, Observable* observable) { return isLive(observer, observable); },
        "observers", "observers with at least", "observables", "large observers:");
}
