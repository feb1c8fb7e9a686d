/*
 * Pins down how ChangeManager keeps observer registrations and delivers changes. Outside a bulk
 * operation a change reaches the observers at once, newest registration first; inside one,
 * observables queue up in the order of their last change and go out when the outermost operation
 * finishes. A detached pair leaves a dead entry that is skipped and later purged, so several tests
 * mix detaching, delivery and purging. Observers write each call into a shared journal, and take()
 * returns and empties it, so each expectation covers only what happened since the previous one.
 */
#include "property/ChangeManager.h"

#include "core/Error.h"
#include "core/WorkPulse.h"
#include "property/PropertyTestTypes.h"
#include "support/LogCapture.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

class ChangeManagerTest : public ::testing::Test
{
protected:
    // The manager is a singleton, so registrations, queue and counters of an earlier test have to
    // go first.
    void SetUp() override { changes()->reset(); }
    void TearDown() override { EXPECT_EQ(changes()->bulkDepth(), 0); }

    static ChangeManager* changes() { return ChangeManager::instance(); }

    // An observable named in the journal.
    std::unique_ptr<IntProperty> makeProperty(const QString& name)
    {
        // On the heap, so that a test can destroy the property at a chosen moment while the
        // journal still knows the name for its address.
        auto property = std::make_unique<IntProperty>();
        journal.name(property.get(), name);
        return property;
    }

    Journal journal;
};

QStringList lines(std::initializer_list<const char*> texts)
{
    QStringList result;
    for (const char* text : texts)
        result.append(QString::fromUtf8(text));
    return result;
}

} // namespace

TEST_F(ChangeManagerTest, RegistersAPairOnce)
{
    auto a = makeProperty(QStringLiteral("A"));
    RecordingObserver o1(&journal, QStringLiteral("o1"));
    a->addObserver(&o1);
    a->addObserver(&o1);
    a->setValue(1);
    EXPECT_EQ(journal.take(), lines({"o1 changed A"}));

    // One removal ends the pair although it was added twice: registrations are not counted.
    a->removeObserver(&o1);
    a->setValue(2);
    EXPECT_EQ(journal.take(), QStringList());
}

TEST_F(ChangeManagerTest, DetachOfAnUnknownPairOnlyCounts)
{
    auto a = makeProperty(QStringLiteral("A"));
    RecordingObserver o1(&journal, QStringLiteral("o1"));
    RecordingObserver o2(&journal, QStringLiteral("o2"));
    a->addObserver(&o1);
    const int before = changes()->deletedEntries();
    a->removeObserver(&o2);
    // The counter counts detach calls, not entries found. It decides when a purge is due, which
    // the purge tests below use to reach the limit cheaply.
    EXPECT_EQ(changes()->deletedEntries(), before + 1);
    a->setValue(1);
    EXPECT_EQ(journal.take(), lines({"o1 changed A"}));
}

TEST_F(ChangeManagerTest, ReattachedPairIsCalledOncePerChange)
{
    auto a = makeProperty(QStringLiteral("A"));
    RecordingObserver o1(&journal, QStringLiteral("o1"));
    RecordingObserver o2(&journal, QStringLiteral("o2"));
    a->addObserver(&o1);
    a->addObserver(&o2);
    a->removeObserver(&o1);
    a->addObserver(&o1); // now the newest registration, with a dead entry left behind
    a->setValue(1);
    // The new registration must not revive the dead one, or o1 would be called twice. It also
    // counts as the newest, so o1 now comes before o2.
    EXPECT_EQ(journal.take(), lines({"o1 changed A", "o2 changed A"}));
}

TEST_F(ChangeManagerTest, CallsNewestRegistrationFirst)
{
    auto a = makeProperty(QStringLiteral("A"));
    RecordingObserver o1(&journal, QStringLiteral("o1"));
    RecordingObserver o2(&journal, QStringLiteral("o2"));
    RecordingObserver o3(&journal, QStringLiteral("o3"));
    a->addObserver(&o1);
    a->addObserver(&o2);
    a->addObserver(&o3);
    a->setValue(1);
    EXPECT_EQ(journal.take(), lines({"o3 changed A", "o2 changed A", "o1 changed A"}));
}

TEST_F(ChangeManagerTest, BulkOperationAnnouncesInOrderOfLastChange)
{
    auto a = makeProperty(QStringLiteral("A"));
    auto b = makeProperty(QStringLiteral("B"));
    RecordingObserver o1(&journal, QStringLiteral("o1"));
    a->addObserver(&o1);
    b->addObserver(&o1);

    changes()->startBulkOperation();
    for (int i = 1; i <= 5; ++i)
        a->setValue(i);
    b->setValue(1);
    // A was queued first, but this change moves it behind B. Its six changes still make one
    // announcement.
    a->setValue(6);
    EXPECT_EQ(journal.take(), QStringList());
    changes()->finishBulkOperation();
    EXPECT_EQ(journal.take(), lines({"o1 changed B", "o1 changed A"}));
}

// Under a progress dialog the window repaints between two observables'
// announcements; a cancel there must not cut the delivery short.
TEST_F(ChangeManagerTest, FinishBeatsAfterEachAnnouncementWithoutCancelling)
{
    auto a = makeProperty(QStringLiteral("A"));
    auto b = makeProperty(QStringLiteral("B"));
    RecordingObserver o1(&journal, QStringLiteral("o1"));
    RecordingObserver o2(&journal, QStringLiteral("o2"));
    a->addObserver(&o1);
    a->addObserver(&o2);
    b->addObserver(&o1);
    // While this object lives, every beat that reaches the callback reports a cancel by throwing.
    const WorkPulse pulse(
        [&] {
            journal.record(QStringLiteral("beat"));
            throw WorkPulse::Cancelled();
        },
        0);

    changes()->startBulkOperation();
    a->setValue(1);
    b->setValue(1);
    EXPECT_NO_THROW(changes()->finishBulkOperation());
    // The beat comes after all observers of one observable, not between o2 and o1, and B is still
    // delivered after the first cancel.
    EXPECT_EQ(journal.take(), lines({"o2 changed A", "o1 changed A", "beat", "o1 changed B", "beat"}));
    EXPECT_THROW(WorkPulse::beat(), WorkPulse::Cancelled) << "the work still hears the cancel";
}

TEST_F(ChangeManagerTest, NestedBulkOperationsDeliverAtTheOutermostFinish)
{
    auto a = makeProperty(QStringLiteral("A"));
    RecordingObserver o1(&journal, QStringLiteral("o1"));
    a->addObserver(&o1);

    changes()->startBulkOperation();
    changes()->startBulkOperation();
    a->setValue(1);
    changes()->finishBulkOperation();
    EXPECT_EQ(journal.take(), QStringList());
    // The inner finish takes the depth from 2 to 1 and leaves A in the queue.
    EXPECT_EQ(changes()->bulkDepth(), 1);
    changes()->finishBulkOperation();
    EXPECT_EQ(journal.take(), lines({"o1 changed A"}));
}

TEST_F(ChangeManagerTest, ObservableDestroyedWhileQueuedIsAnnouncedAtOnceAndNotLater)
{
    auto a = makeProperty(QStringLiteral("A"));
    auto b = makeProperty(QStringLiteral("B"));
    RecordingObserver o1(&journal, QStringLiteral("o1"));
    a->addObserver(&o1);
    b->addObserver(&o1);

    changes()->startBulkOperation();
    a->setValue(1);
    b->setValue(1);
    // A destruction cannot wait for the finish, since the object would be gone by then. It is
    // announced inside the open operation, and A leaves the queue so that the finish does not
    // touch a dead pointer.
    a.reset();
    EXPECT_EQ(journal.take(), lines({"o1 destroyed A"}));
    changes()->finishBulkOperation();
    EXPECT_EQ(journal.take(), lines({"o1 changed B"}));
}

TEST_F(ChangeManagerTest, ReactionsDuringAPassAffectLaterObservers)
{
    // o1, o2 and o3 observe A and are called o3, o2, o1; o3 reacts.
    struct Case {
        const char* name;
        // Takes o1's owning pointer by reference so that a reaction can destroy the observer in
        // the middle of the pass.
        std::function<void(Observable* a, std::unique_ptr<RecordingObserver>& o1, RecordingObserver* late)> reaction;
        QStringList firstPass;
        QStringList secondPass;
    } cases[] = {
        {"an observer detached by an earlier reaction is not called",
         [](Observable* a, std::unique_ptr<RecordingObserver>& o1, RecordingObserver*) { a->removeObserver(o1.get()); },
         lines({"o3 changed A", "o2 changed A"}), lines({"o3 changed A", "o2 changed A"})},
        {"an observer destroyed by an earlier reaction is not called",
         [](Observable*, std::unique_ptr<RecordingObserver>& o1, RecordingObserver*) { o1.reset(); },
         lines({"o3 changed A", "o2 changed A"}), lines({"o3 changed A", "o2 changed A"})},
        {"an observer attached during the pass waits for the next one",
         [](Observable* a, std::unique_ptr<RecordingObserver>&, RecordingObserver* late) { a->addObserver(late); },
         lines({"o3 changed A", "o2 changed A", "o1 changed A"}),
         lines({"late changed A", "o3 changed A", "o2 changed A", "o1 changed A"})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto a = makeProperty(QStringLiteral("A"));
        auto o1 = std::make_unique<RecordingObserver>(&journal, QStringLiteral("o1"));
        RecordingObserver o2(&journal, QStringLiteral("o2"));
        RecordingObserver o3(&journal, QStringLiteral("o3"));
        RecordingObserver late(&journal, QStringLiteral("late"));
        a->addObserver(o1.get());
        a->addObserver(&o2);
        a->addObserver(&o3);
        // The reaction runs in the first pass only; the second pass then shows its lasting effect.
        bool reacted = false;
        o3.onChanged = [&](Observable* observable) {
            if (!reacted) {
                reacted = true;
                c.reaction(observable, o1, &late);
            }
        };
        a->setValue(1);
        EXPECT_EQ(journal.take(), c.firstPass);
        a->setValue(2);
        // The late observer comes first here because it holds the newest registration, although
        // the pass that attached it left it out.
        EXPECT_EQ(journal.take(), c.secondPass);
    }
}

TEST_F(ChangeManagerTest, DiscardPendingNotificationsWithAnEmptyQueueDoesNothing)
{
    auto a = makeProperty(QStringLiteral("A"));
    RecordingObserver o1(&journal, QStringLiteral("o1"));
    a->addObserver(&o1);

    changes()->startBulkOperation();
    // Nothing is queued yet, so o1 is not silenced, and a change later in the same operation still
    // reaches it.
    o1.discardPendingNotifications();
    a->setValue(1);
    changes()->finishBulkOperation();
    EXPECT_EQ(journal.take(), lines({"o1 changed A"}));
}

TEST_F(ChangeManagerTest, DiscardPendingNotificationsSilencesUntilTheDeliveryEnds)
{
    auto a = makeProperty(QStringLiteral("A"));
    auto b = makeProperty(QStringLiteral("B"));
    auto c = makeProperty(QStringLiteral("C"));
    RecordingObserver o1(&journal, QStringLiteral("o1"));
    RecordingObserver o2(&journal, QStringLiteral("o2"));
    a->addObserver(&o1);
    a->addObserver(&o2);
    b->addObserver(&o1);
    c->addObserver(&o1);
    // o2 reacts to A by changing B (delivered at once, nested) and destroying C.
    o2.onChanged = [&](Observable*) {
        b->setValue(1);
        c.reset();
    };

    changes()->startBulkOperation();
    a->setValue(1);
    // A is queued at this point, so o1 is silenced for the coming delivery. It misses A and also
    // B, which changes only during that delivery, but destruction still gets through.
    o1.discardPendingNotifications();
    changes()->finishBulkOperation();
    EXPECT_EQ(journal.take(), lines({"o2 changed A", "o1 destroyed C"}));

    o2.onChanged = nullptr;
    // The silence ended with the delivery, and no new registration was needed.
    a->setValue(2);
    EXPECT_EQ(journal.take(), lines({"o2 changed A", "o1 changed A"}));
}

TEST_F(ChangeManagerTest, PurgesOnlyAfterMoreThan10000Detaches)
{
    auto a = makeProperty(QStringLiteral("A"));
    RecordingObserver live(&journal, QStringLiteral("live"));
    RecordingObserver gone(&journal, QStringLiteral("gone"));
    a->addObserver(&live);
    a->addObserver(&gone);
    a->removeObserver(&gone);
    // The removal above and these 9999 make exactly 10000 detaches, all but the first on a pair
    // that is already dead.
    for (int i = 1; i < 10000; ++i)
        a->removeObserver(&gone);
    ASSERT_EQ(changes()->deletedEntries(), 10000);

    changes()->startBulkOperation();
    changes()->finishBulkOperation();
    // At exactly 10000 the finish leaves the entries alone; the limit has to be exceeded.
    EXPECT_EQ(changes()->deletedEntries(), 10000);

    a->removeObserver(&gone);
    // The test runs at every finish, before the depth drops: an inner one purges too.
    changes()->startBulkOperation();
    changes()->startBulkOperation();
    // A is in the queue while the inner finish purges. The outer finish must still deliver it, so
    // a purge may drop dead registrations but not pending changes.
    a->setValue(1);
    changes()->finishBulkOperation();
    EXPECT_EQ(changes()->deletedEntries(), 0);
    changes()->finishBulkOperation();
    EXPECT_EQ(journal.take(), lines({"live changed A"}));

    // The purged pair can be attached afresh and again counts as the newest registration.
    a->addObserver(&gone);
    a->setValue(2);
    EXPECT_EQ(journal.take(), lines({"gone changed A", "live changed A"}));
}

TEST_F(ChangeManagerTest, PurgeLeavesNoDeadEntryOfAnyDetachedPair)
{
    auto a = makeProperty(QStringLiteral("A"));
    auto b = makeProperty(QStringLiteral("B"));
    auto c = makeProperty(QStringLiteral("C"));
    RecordingObserver o1(&journal, QStringLiteral("o1"));
    RecordingObserver o2(&journal, QStringLiteral("o2"));
    RecordingObserver o3(&journal, QStringLiteral("o3"));
    RecordingObserver never(&journal, QStringLiteral("never"));
    a->addObserver(&o1);
    a->addObserver(&o2);
    a->addObserver(&o3);
    b->addObserver(&o1);
    b->addObserver(&o2);
    c->addObserver(&o3);
    // Leaves three kinds of dead entry: a pair removed for good, one removed and attached again,
    // and all pairs of an observer detached as a whole.
    a->removeObserver(&o2);
    b->removeObserver(&o1);
    b->addObserver(&o1);
    changes()->detachObserver(&o3);
    // Detaches of a pair never attached count towards the purge, and leave no entry.
    for (int i = 0; i <= 10000; ++i)
        b->removeObserver(&never);
    changes()->startBulkOperation();
    changes()->finishBulkOperation();
    EXPECT_EQ(changes()->deletedEntries(), 0);

    LogCapture log;
    changes()->dumpStatistics();
    const QString text = log.text();
    // One dump prints this figure twice, and both have to be zero.
    EXPECT_EQ(text.count(QStringLiteral("| deleted entries: 0 ")), 2) << text.toStdString();
    // The observables left are A with o1, and B with o1 and o2. C lost its only observer, and o3
    // and the unattached one no longer count.
    for (const char* line : {"| 2 observables ", "| 2 observers "})
        EXPECT_TRUE(text.contains(QString::fromUtf8(line))) << line << "\n" << text.toStdString();

    a->setValue(1);
    b->setValue(1);
    c->setValue(1);
    // On B, o1 comes before o2 because it was attached again later, and the purge kept that order.
    // The change of C reaches nobody.
    EXPECT_EQ(journal.take(), lines({"o1 changed A", "o1 changed B", "o2 changed B"}));
}

TEST_F(ChangeManagerTest, DetachObserverEndsOnlyItsPairsAndAllowsNewOnes)
{
    auto a = makeProperty(QStringLiteral("A"));
    auto b = makeProperty(QStringLiteral("B"));
    RecordingObserver o1(&journal, QStringLiteral("o1"));
    RecordingObserver o2(&journal, QStringLiteral("o2"));
    a->addObserver(&o1);
    b->addObserver(&o1);
    a->addObserver(&o2);
    changes()->detachObserver(&o1);
    // The second call finds no pair left and must not disturb the one between A and o2.
    changes()->detachObserver(&o1);
    a->setValue(1);
    b->setValue(1);
    EXPECT_EQ(journal.take(), lines({"o2 changed A"}));

    // Attached again, to one of its old observables, before and after the
    // purge drops the dead entries.
    b->addObserver(&o1);
    a->setValue(2);
    b->setValue(2);
    // Only the pair with B is back. The old one with A stays dead, although the same observer is
    // live elsewhere.
    EXPECT_EQ(journal.take(), lines({"o2 changed A", "o1 changed B"}));
    // This pair is already detached, so the 10001 calls merely push the counter over the purge
    // limit.
    for (int i = 0; i <= 10000; ++i)
        a->removeObserver(&o1);
    changes()->startBulkOperation();
    changes()->finishBulkOperation();
    EXPECT_EQ(changes()->deletedEntries(), 0);
    a->setValue(3);
    b->setValue(3);
    EXPECT_EQ(journal.take(), lines({"o2 changed A", "o1 changed B"}));
    // Detaching the whole observer must also find the pair that was attached again and survived
    // the purge.
    changes()->detachObserver(&o1);
    b->setValue(4);
    EXPECT_EQ(journal.take(), QStringList());
}

TEST_F(ChangeManagerTest, ChangeRaisedDuringDeliveryArrivesBeforeTheDeliveryGoesOn)
{
    auto a = makeProperty(QStringLiteral("A"));
    auto b = makeProperty(QStringLiteral("B"));
    auto c = makeProperty(QStringLiteral("C"));
    RecordingObserver o1(&journal, QStringLiteral("o1"));
    RecordingObserver o2(&journal, QStringLiteral("o2"));
    a->addObserver(&o1);
    c->addObserver(&o1);
    b->addObserver(&o2);
    o1.onChanged = [&](Observable* observable) {
        if (observable == a.get())
            b->setValue(1);
    };

    changes()->startBulkOperation();
    a->setValue(1);
    c->setValue(1);
    changes()->finishBulkOperation();
    // B changes while C is still waiting, yet o2 hears of it first: the change is delivered inside
    // o1's reaction and not put behind C.
    EXPECT_EQ(journal.take(), lines({"o1 changed A", "o2 changed B", "o1 changed C"}));
}

TEST_F(ChangeManagerTest, BulkOperationInsideDeliveryDeliversTheWholeQueue)
{
    auto a = makeProperty(QStringLiteral("A"));
    auto b = makeProperty(QStringLiteral("B"));
    auto d = makeProperty(QStringLiteral("D"));
    RecordingObserver o1(&journal, QStringLiteral("o1"));
    RecordingObserver o2(&journal, QStringLiteral("o2"));
    a->addObserver(&o1);
    b->addObserver(&o1);
    d->addObserver(&o2);
    bool reacted = false;
    o1.onChanged = [&](Observable*) {
        if (reacted)
            return;
        // Set before the inner operation, because its finish calls o1 again for A; otherwise the
        // reaction would start itself over and over.
        reacted = true;
        changes()->startBulkOperation();
        d->setValue(1);
        changes()->finishBulkOperation();
    };

    changes()->startBulkOperation();
    a->setValue(1);
    b->setValue(1);
    changes()->finishBulkOperation();
    // The inner finish delivers the queue as it stands, A again included; the
    // outer pass then finds nothing left.
    EXPECT_EQ(journal.take(), lines({"o1 changed A", "o1 changed A", "o1 changed B", "o2 changed D"}));
}

TEST_F(ChangeManagerTest, ObservableWithoutLiveRegistrationYieldsNoCall)
{
    auto a = makeProperty(QStringLiteral("A"));
    RecordingObserver o1(&journal, QStringLiteral("o1"));
    a->addObserver(&o1);
    a->removeObserver(&o1);
    // Still true after the only pair was removed, so hasObservers() does not prove that a live
    // registration exists.
    EXPECT_TRUE(a->hasObservers());

    changes()->startBulkOperation();
    a->setValue(1);
    changes()->finishBulkOperation();
    a->setValue(2);
    EXPECT_EQ(journal.take(), QStringList());
}

TEST_F(ChangeManagerTest, UnmatchedFinishIsLoggedAndIgnored)
{
    auto a = makeProperty(QStringLiteral("A"));
    RecordingObserver o1(&journal, QStringLiteral("o1"));
    a->addObserver(&o1);

    LogCapture log;
    changes()->finishBulkOperation();
    // The depth stays at 0 instead of going negative, where a later start would no longer open an
    // operation properly.
    EXPECT_EQ(changes()->bulkDepth(), 0);
    const QString text = log.text();
    EXPECT_TRUE(text.startsWith(QStringLiteral("CRIT |"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("| ChangeManager "))) << text.toStdString();

    // Delivered at once, which shows that the stray finish left no operation open.
    a->setValue(1);
    EXPECT_EQ(journal.take(), lines({"o1 changed A"}));
}

TEST_F(ChangeManagerTest, QueueLeftByAThrowingObserverGoesOutWithTheNextFinish)
{
    auto a = makeProperty(QStringLiteral("A"));
    auto b = makeProperty(QStringLiteral("B"));
    RecordingObserver o1(&journal, QStringLiteral("o1"));
    a->addObserver(&o1);
    b->addObserver(&o1);
    bool fail = true;
    o1.onChanged = [&](Observable*) {
        if (fail)
            throw Error(QStringLiteral("refused"));
    };

    changes()->startBulkOperation();
    a->setValue(1);
    b->setValue(1);
    // The exception reaches the caller, but the depth has already dropped, so the failed delivery
    // does not leave the manager stuck in bulk mode.
    EXPECT_THROW(changes()->finishBulkOperation(), Error);
    EXPECT_EQ(changes()->bulkDepth(), 0);
    EXPECT_EQ(journal.take(), lines({"o1 changed A"}));

    fail = false;
    // An operation without changes of its own is enough to send out what was left behind.
    changes()->startBulkOperation();
    changes()->finishBulkOperation();
    // A was not taken off the queue when its observer threw, so it is announced a second time,
    // followed by B, which had not had its turn.
    EXPECT_EQ(journal.take(), lines({"o1 changed A", "o1 changed B"}));
}

TEST_F(ChangeManagerTest, DumpStatisticsCountsLiveRegistrations)
{
    auto a = makeProperty(QStringLiteral("A"));
    auto b = makeProperty(QStringLiteral("B"));
    RecordingObserver o1(&journal, QStringLiteral("o1"));
    RecordingObserver o2(&journal, QStringLiteral("o2"));
    a->addObserver(&o1);
    a->addObserver(&o2);
    b->addObserver(&o1);
    b->removeObserver(&o2); // never attached: no entry, nothing dead

    LogCapture log;
    changes()->dumpStatistics();
    const QString text = log.text();
    // Three pairs are live: A with o1 and o2, and B with o1. So only A has two observers, and only
    // o1 has two observables.
    const char* expected[] = {
        "| 2 observables ",
        "| 1 observables with at least 2 observers ",
        "| 0 observables with at least 10 observers ",
        "| 2 observers ",
        "| 1 observers with at least 2 observables ",
        "| deleted entries: 0 ",
    };
    for (const char* line : expected)
        EXPECT_TRUE(text.contains(QString::fromUtf8(line))) << line << "\n" << text.toStdString();
    // The whole dump goes out as warnings, 18 for one call, so adding or removing a statistics
    // line changes this number.
    EXPECT_EQ(text.count(QStringLiteral("WARN |")), 18);
}
