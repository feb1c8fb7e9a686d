/*
 * Checks the order and the moment in which GDeleter destroys queued objects. Each Tracked object
 * writes its name and the current batch number into a journal when it dies: "a@1" means the first
 * batch since the counter was made, "a@0" means before any batch. The tests queue objects, turn
 * the event loop by hand and compare the journal. The deleter is one shared instance, so a test
 * has to empty the queue before its journal and counter go out of scope.
 */
#include "widgets/GDeleteLater.h"
#include "widgets/GDeleter.h"

#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QEvent>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Counts the deletion batches: each armed timer reaches the deleter as one
// queued call.
class BatchCounter : public QObject
{
public:
    BatchCounter() { GDeleter::instance()->installEventFilter(this); }
    ~BatchCounter() override { GDeleter::instance()->removeEventFilter(this); }

    int batches = 0;

protected:
    // A filter sees the event before the deleter does, so the count has already gone up when the
    // destructors of that batch run; hence the first batch is 1, not 0. Returning false lets the
    // call through, as true would swallow the deletion.
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::MetaCall)
            ++batches;
        return false;
    }
};

// Writes "name@batch" into the journal when destroyed.
class Tracked : public GDeleteLater
{
public:
    // Journal and counter are held by reference and used in the destructor, so both must outlive
    // the object.
    Tracked(QString name, QStringList& journal, const BatchCounter& counter)
        : m_name(std::move(name))
        , m_journal(journal)
        , m_counter(counter)
    {
    }
    ~Tracked() override
    {
        m_journal.append(m_name + QLatin1Char('@') + QString::number(m_counter.batches));
        // Runs after the object's own entry is written, so whatever it sets off appears later in
        // the journal.
        if (onDestroy)
            onDestroy();
    }

    std::function<void()> onDestroy;

private:
    QString m_name;
    QStringList& m_journal;
    const BatchCounter& m_counter;
};

// Delivers the posted calls at once, without a running loop. The second pass takes up anything the
// first has left behind.
void turnEventLoop()
{
    QCoreApplication::sendPostedEvents();
    QCoreApplication::sendPostedEvents();
}

} // namespace

TEST(GDeleter, DeletesEverythingQueuedBeforeTheLoopInOneBatchInQueueOrder)
{
    BatchCounter counter;
    QStringList journal;
    QStringList expected;
    for (int i = 0; i < 10; ++i) {
        const QString name = QString::number(i);
        GDeleter::instance()->scheduleDeletion(new Tracked(name, journal, counter));
        expected << name + QStringLiteral("@1");
    }
    EXPECT_TRUE(journal.isEmpty()) << "deleted before the event loop turned";
    turnEventLoop();
    EXPECT_EQ(journal, expected);
    EXPECT_EQ(counter.batches, 1);

    // Nothing queued, no timer armed.
    turnEventLoop();
    EXPECT_EQ(counter.batches, 1);
}

TEST(GDeleter, QueuedTwiceIsDeletedOnce)
{
    BatchCounter counter;
    QStringList journal;
    auto* twice = new Tracked(QStringLiteral("twice"), journal, counter);
    twice->scheduleDeletion();
    GDeleter::instance()->scheduleDeletion(new Tracked(QStringLiteral("between"), journal, counter));
    // The second request neither moves the object nor adds it again: it keeps its place before
    // "between". The null that follows is ignored.
    twice->scheduleDeletion();
    GDeleter::instance()->scheduleDeletion(nullptr);
    turnEventLoop();
    EXPECT_EQ(journal, QStringList({"twice@1", "between@1"}));
}

TEST(GDeleter, ObjectDeletedDirectlyLeavesTheQueue)
{
    BatchCounter counter;
    QStringList journal;
    auto* direct = new Tracked(QStringLiteral("direct"), journal, counter);
    direct->scheduleDeletion();
    direct->scheduleDeletion();
    GDeleter::instance()->scheduleDeletion(new Tracked(QStringLiteral("other"), journal, counter));
    // Destroyed before any batch, hence "direct@0". Although it was queued twice, nothing of it
    // may stay in the queue, or the batch would delete it again.
    delete direct;
    turnEventLoop();
    EXPECT_EQ(journal, QStringList({"direct@0", "other@1"}));
}

TEST(GDeleter, ObjectQueuedByADestructorGoesInTheNextBatch)
{
    BatchCounter counter;
    QStringList journal;
    auto* first = new Tracked(QStringLiteral("first"), journal, counter);
    auto* later = new Tracked(QStringLiteral("later"), journal, counter);
    // By the time this runs the first batch is under way, so the object needs a batch of its own,
    // after "second".
    first->onDestroy = [later] { later->scheduleDeletion(); };
    first->scheduleDeletion();
    GDeleter::instance()->scheduleDeletion(new Tracked(QStringLiteral("second"), journal, counter));
    turnEventLoop();
    EXPECT_EQ(journal, QStringList({"first@1", "second@1", "later@2"}));
    EXPECT_EQ(counter.batches, 2);
}

TEST(GDeleter, BatchSurvivesADestructorThatTurnsTheEventLoop)
{
    BatchCounter counter;
    QStringList journal;
    auto* spinning = new Tracked(QStringLiteral("spinning"), journal, counter);
    auto* queuedInside = new Tracked(QStringLiteral("inside"), journal, counter);
    // Batch 1 destroys "spinning", whose destructor queues "inside" and turns the loop. That
    // nested turn is batch 2 and deletes "rest" and then "inside", in queue order. Back in batch
    // 1, the deleter must not touch "rest" a second time.
    spinning->onDestroy = [queuedInside] {
        queuedInside->scheduleDeletion();
        QCoreApplication::sendPostedEvents();
    };
    spinning->scheduleDeletion();
    GDeleter::instance()->scheduleDeletion(new Tracked(QStringLiteral("rest"), journal, counter));
    turnEventLoop();
    EXPECT_EQ(journal, QStringList({"spinning@1", "rest@2", "inside@2"}));
}

namespace {

// Only raises a counter, without a journal entry, to keep a million destructions cheap.
struct Counted : GDeleteLater
{
    explicit Counted(int& destroyed)
        : m_destroyed(destroyed)
    {
    }
    ~Counted() override { ++m_destroyed; }
    int& m_destroyed;
};

} // namespace

TEST(GDeleter, ALargeBatchIsDeletedInOnePass)
{
    // A tree of a million rows handed over at once: searching the queue for
    // each object as it goes would take hours, so this ends only by the time
    // limit of the test run.
    constexpr int count = 1000000;
    int destroyed = 0;
    for (int i = 0; i < count; ++i)
        GDeleter::instance()->scheduleDeletion(new Counted(destroyed));
    // The whole million is queued by now, as nothing turned the event loop in between.
    turnEventLoop();
    EXPECT_EQ(destroyed, count);
}
