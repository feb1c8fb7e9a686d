/*
 * Exercises the property that holds raw bytes: its compressed delta, its raw and undoable setters,
 * and its comparison. A delta is made from the old and new bytes and then applied to a property
 * holding the old ones, which must end up with the new ones. An observer counts notifications, and
 * the project's undo stack shows which calls push a command.
 */
#include "property/PropertyByteArray.h"

#include "property/ChangeManager.h"
#include "property/GProject.h"
#include "property/GUndoStack.h"
#include "property/PropertyStructDynamic.h"
#include "property/PropertyTreeTestTypes.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace {

class PropertyByteArrayTest : public ::testing::Test
{
protected:
    void SetUp() override { ChangeManager::instance()->reset(); }

    GProject project;
};

// Takes ints so that bytes such as 0xff can be written without a cast; the conversion to char
// keeps the low eight bits.
QByteArray bytes(std::initializer_list<int> values)
{
    QByteArray result;
    for (int value : values)
        result.append(char(value));
    return result;
}

} // namespace

TEST_F(PropertyByteArrayTest, DeltaIsTheCompressedByteWiseDifference)
{
    struct Case {
        const char* name;
        QByteArray oldBytes;
        QByteArray newBytes;
        QByteArray difference;
    };
    // The difference is new minus old for each byte, with the old bytes cut or padded with zeros
    // to the new length. {5, 2} minus {1, 2, 3} gives {4, 0}, and 0x01 minus 0xff wraps to 0x02.
    const Case cases[] = {
        {"old longer, cut", bytes({1, 2, 3}), bytes({5, 2}), bytes({4, 0})},
        {"old empty, padded", QByteArray(), bytes({7}), bytes({7})},
        {"old shorter, padded", bytes({1}), bytes({1, 2, 3}), bytes({0, 2, 3})},
        {"wraps modulo 256", bytes({0xff, 0x01}), bytes({0x01, 0x00}), bytes({0x02, 0xff})},
        {"new empty", bytes({1, 2}), QByteArray(), QByteArray()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray delta = PropertyByteArray::compressedDelta(c.oldBytes, c.newBytes);
        // The level -1 selects zlib's default compression, and the delta must match this output
        // byte for byte.
        EXPECT_EQ(delta, qCompress(c.difference, -1));

        PropertyByteArray property(&project);
        property.setValue(c.oldBytes);
        property.setBlobName(QStringLiteral("blob"));
        CountingObserver observer;
        property.addObserver(&observer);
        // Adds the difference to the current bytes at the length of the delta: {1, 2, 3} is cut to
        // {1, 2}, and adding {4, 0} gives {5, 2}.
        property.applyCompressedDelta(delta);
        EXPECT_EQ(property.value(), c.newBytes);
        EXPECT_EQ(observer.changes, 1);
        EXPECT_EQ(property.blobName(), QStringLiteral("blob"));
        // The observer is declared after the property and destroyed before it, so it is taken out
        // first.
        property.removeObserver(&observer);
    }
    EXPECT_EQ(project.undoStack()->count(), 0);
}

TEST_F(PropertyByteArrayTest, UnreadableDeltaEmptiesTheBytesAndNotifies)
{
    PropertyByteArray property(&project);
    property.setValue(bytes({1, 2, 3}));
    CountingObserver observer;
    property.addObserver(&observer);
    property.applyCompressedDelta(QByteArrayLiteral("no zlib block"));
    // qUncompress returns an empty array for data it cannot read, and that becomes the new value
    // without an exception.
    EXPECT_TRUE(property.value().isEmpty());
    EXPECT_EQ(observer.changes, 1);
    property.removeObserver(&observer);
}

TEST_F(PropertyByteArrayTest, RawSetterAlwaysNotifiesUndoableOneNeverMerges)
{
    PropertyByteArray property(&project);
    EXPECT_TRUE(property.value().isEmpty());
    EXPECT_TRUE(property.blobName().isEmpty());
    CountingObserver observer;
    property.addObserver(&observer);

    property.setValue(bytes({1}));
    property.setValue(bytes({1}));
    EXPECT_EQ(observer.changes, 2);

    // With a text the setter compares first: equal bytes push no command and notify nobody, unlike
    // the raw setter above.
    property.setValue(bytes({1}), QStringLiteral("same"));
    EXPECT_EQ(project.undoStack()->count(), 0);
    EXPECT_EQ(observer.changes, 2);

    property.setBlobName(QStringLiteral("side"));
    property.setValue(bytes({2}), QStringLiteral("first"));
    property.setValue(bytes({3}), QStringLiteral("second"));
    // The steps chain from {1} to {2} to {3} on one target, yet they stay two commands.
    EXPECT_EQ(project.undoStack()->count(), 2);
    // Two from the raw setter and one from each pushed command.
    EXPECT_EQ(observer.changes, 4);
    EXPECT_EQ(property.value(), bytes({3}));
    project.undoStack()->undo();
    EXPECT_EQ(property.value(), bytes({2}));
    project.undoStack()->undo();
    EXPECT_EQ(property.value(), bytes({1}));
    EXPECT_EQ(property.blobName(), QStringLiteral("side"));
    property.removeObserver(&observer);
}

TEST_F(PropertyByteArrayTest, ComparesBytesOnlyAndNeverInsideStructs)
{
    PropertyByteArray a(&project);
    PropertyByteArray b(&project);
    a.setValue(bytes({1, 2}));
    b.setValue(bytes({1, 2}));
    a.setBlobName(QStringLiteral("a"));
    EXPECT_TRUE(a.valueEquals(b));
    // Only a trailing zero is added, so the length has to count as well.
    b.setValue(bytes({1, 2, 0}));
    EXPECT_FALSE(a.valueEquals(b));
    EXPECT_FALSE(a.canCompareValue());

    PropertyStructDynamic holder(&project);
    holder.addProperty(QStringLiteral("bytes"), new PropertyByteArray(&project));
    // The bytes refuse comparison inside a struct, so the holder does not even equal itself.
    EXPECT_FALSE(holder.valueEquals(holder));
}
