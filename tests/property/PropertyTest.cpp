/*
 * Tests what all properties share, such as ids, parent, key order and observers, and then the lazy
 * life of computed properties. A computed property attaches to its source at the first read,
 * caches the result, and afterwards recomputes when the source changes, telling its own observers
 * only if the result differs. The helper classes count these steps, and a Journal collects the
 * notifications as text, where take() also empties it, so each check sees only what happened since
 * the last one.
 */
#include "property/ComputedPropertyT.h"
#include "property/Property.h"

#include "property/ChangeManager.h"
#include "property/PropertyTestTypes.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace {

// A property whose key the test sets.
class KeyedProperty : public IntProperty
{
public:
    explicit KeyedProperty(const QString& key) : m_key(key) {}
    // keyLessThan is inherited and compares whatever this override returns.
    QString key() const override { return m_key; }

private:
    QString m_key;
};

// The upper-case form of a string source; counts its calls.
class UpperCaseProperty : public ComputedPropertyT<QString>
{
public:
    explicit UpperCaseProperty(StringProperty* source)
        : ComputedPropertyT<QString>(nullptr, QStringLiteral("upper"))
        , m_source(source)
    {
    }

    // The counters are public so that tests can tell a cached read from a new computation, and
    // updatedFrom keeps the observables handed to updateSources, in order.
    int attachCalls = 0;
    int computeCalls = 0;
    QList<Observable*> updatedFrom;

protected:
    // Registers with the source, which is not owned. The tests declare the source first, so it
    // outlives this object.
    void attachSources() override
    {
        ++attachCalls;
        m_source->addObserver(this);
    }
    void updateSources(Observable* changed) override { updatedFrom.append(changed); }
    QString compute() override
    {
        ++computeCalls;
        return m_source->value().toUpper();
    }

private:
    StringProperty* m_source;
};

// A computed property of another value type, to compare with the string one.
class IsEmptyProperty : public ComputedPropertyT<bool>
{
public:
    explicit IsEmptyProperty(StringProperty* source)
        : ComputedPropertyT<bool>(nullptr, QStringLiteral("empty"))
        , m_source(source)
    {
    }

protected:
    void attachSources() override { m_source->addObserver(this); }
    void updateSources(Observable*) override {}
    bool compute() override { return m_source->value().isEmpty(); }

private:
    StringProperty* m_source;
};

} // namespace

TEST(Property, IdsAreConsecutiveAcrossClasses)
{
    StringProperty source;
    IntProperty second;
    // Ids follow the order of construction, so a further property made between these three would
    // break the sums below.
    UpperCaseProperty third(&source);
    EXPECT_EQ(second.id(), source.id() + 1);
    EXPECT_EQ(third.id(), source.id() + 2);
}

TEST(Property, StartsDetachedAndKeepsItsParent)
{
    IntProperty parent;
    IntProperty child;
    EXPECT_EQ(child.project(), nullptr);
    EXPECT_EQ(child.parent(), nullptr);
    child.setParent(&parent);
    EXPECT_EQ(child.parent(), &parent);
    EXPECT_TRUE(child.canCompareValue());
    EXPECT_TRUE(child.isSerializable());
}

TEST(Property, KeyLessThanComparesCaseSensitively)
{
    // The comparison is strict, so equal keys are not less, and a null key counts as equal to an
    // empty one. "B" (66) sorts before "a" (97).
    struct Case {
        const char* name;
        QString key;
        QString other;
        bool expected;
    } cases[] = {
        {"null key, empty argument", QString(), QLatin1String(""), false},
        {"null key, a", QString(), QStringLiteral("a"), true},
        {"equal", QStringLiteral("a"), QStringLiteral("a"), false},
        {"upper case first", QStringLiteral("B"), QStringLiteral("a"), true},
        {"lower case after", QStringLiteral("a"), QStringLiteral("B"), false},
        {"prefix first", QStringLiteral("ab"), QStringLiteral("abc"), true},
    };
    IntProperty plain;
    EXPECT_TRUE(plain.key().isNull());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(KeyedProperty(c.key).keyLessThan(c.other), c.expected);
    }
}

TEST(Property, HasObserversNeverReturnsToFalse)
{
    ChangeManager::instance()->reset();
    Journal journal;
    IntProperty a;
    RecordingObserver o1(&journal, QStringLiteral("o1"));
    EXPECT_FALSE(a.hasObservers());
    a.addObserver(&o1);
    a.removeObserver(&o1);
    // Stays true after the last observer is gone: it tells that one was added at some time, not
    // that one is there now. The removed observer still hears nothing.
    EXPECT_TRUE(a.hasObservers());
    a.setValue(1);
    EXPECT_EQ(journal.take(), QStringList());
}

TEST(ComputedProperty, NeverReadNeverAttachesNorNotifies)
{
    ChangeManager::instance()->reset();
    Journal journal;
    StringProperty source(QStringLiteral("a"));
    UpperCaseProperty upper(&source);
    RecordingObserver o1(&journal, QStringLiteral("o1"));
    upper.addObserver(&o1);

    // Since upper was never read, it is not attached to the source and this change cannot reach
    // it. Having an observer of its own does not make it attach.
    source.setValue(QStringLiteral("b"));
    EXPECT_EQ(upper.attachCalls, 0);
    EXPECT_EQ(upper.computeCalls, 0);
    EXPECT_EQ(journal.take(), QStringList());
}

TEST(ComputedProperty, FirstReadAttachesAndCaches)
{
    ChangeManager::instance()->reset();
    StringProperty source(QStringLiteral("a"));
    UpperCaseProperty upper(&source);
    EXPECT_EQ(upper.value(), QStringLiteral("A"));
    EXPECT_EQ(upper.value(), QStringLiteral("A"));
    EXPECT_EQ(upper.attachCalls, 1);
    EXPECT_EQ(upper.computeCalls, 1);
    // The first read computes directly; updateSources is left for later changes of a source.
    EXPECT_TRUE(upper.updatedFrom.isEmpty());
    EXPECT_FALSE(upper.canCompareValue());
    EXPECT_FALSE(upper.isSerializable());
}

TEST(ComputedProperty, NotifiesOnlyWhenTheResultChanges)
{
    ChangeManager::instance()->reset();
    Journal journal;
    StringProperty source(QStringLiteral("a"));
    UpperCaseProperty upper(&source);
    journal.name(&upper, QStringLiteral("upper"));
    RecordingObserver o1(&journal, QStringLiteral("o1"));
    upper.addObserver(&o1);
    // This read is needed: it attaches upper to the source and caches "A", against which later
    // results are compared.
    ASSERT_EQ(upper.value(), QStringLiteral("A"));

    source.setValue(QStringLiteral("A")); // same upper-case result
    EXPECT_EQ(journal.take(), QStringList());
    // The source did change, from "a" to "A", so updateSources ran, yet the result stayed "A" and
    // o1 was not told.
    EXPECT_EQ(upper.updatedFrom, QList<Observable*>{&source});

    source.setValue(QStringLiteral("b"));
    EXPECT_EQ(journal.take(), QStringList{QStringLiteral("o1 changed upper")});
    EXPECT_EQ(upper.value(), QStringLiteral("B"));

    // Inside a bulk operation the recomputation waits for the end, once.
    ChangeManager::instance()->startBulkOperation();
    source.setValue(QStringLiteral("c"));
    source.setValue(QStringLiteral("d"));
    // While the bulk operation is open, a read returns the cached "B" although the source already
    // holds "d".
    EXPECT_EQ(upper.value(), QStringLiteral("B"));
    ChangeManager::instance()->finishBulkOperation();
    // Two sets give one notification, and the result for "c" is never reported.
    EXPECT_EQ(journal.take(), QStringList{QStringLiteral("o1 changed upper")});
    EXPECT_EQ(upper.value(), QStringLiteral("D"));
}

TEST(ComputedProperty, ValueEqualsOnlyComputedOfTheSameType)
{
    StringProperty a(QStringLiteral("x"));
    StringProperty b(QStringLiteral("X"));
    StringProperty c(QStringLiteral("y"));
    StringProperty empty;
    UpperCaseProperty upperA(&a);
    UpperCaseProperty upperB(&b);
    UpperCaseProperty upperC(&c);
    IsEmptyProperty isEmpty(&empty);
    StringProperty plain(QStringLiteral("X"));

    // "x" and "X" both give "X". The results are compared, not the sources.
    EXPECT_TRUE(upperA.valueEquals(upperB));
    EXPECT_FALSE(upperA.valueEquals(upperC));
    EXPECT_FALSE(upperA.valueEquals(isEmpty));
    EXPECT_FALSE(isEmpty.valueEquals(upperA));
    // A plain property holding the same "X" is still unequal, as it is not computed.
    EXPECT_FALSE(upperB.valueEquals(plain));
}
