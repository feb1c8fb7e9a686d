/*
 * Checks the integer and floating-point slider scales, which map a slider position to a value and
 * back, and the power-of-two helpers. Tables of hand-worked positions and values are run against
 * the scales, with extra care at zone borders and at both ends of the travel, where rounding
 * shows. Scales built by shape have 10000 positions, 0 to 9999, while powersOfTwo has one position
 * per step. The tests share no scale, but the one on corrected arguments reads the process-wide
 * log through a capture.
 */
#include "widgets/GDoubleSliderScale.h"
#include "widgets/GIntSliderScale.h"
#include "widgets/PowerOfTwo.h"

#include "support/LogCapture.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

namespace {

struct PositionCase {
    int position;
    int value;
};

struct ShapeCase {
    const char* name;
    GIntSliderScale scale;
    std::vector<PositionCase> positions;
};

QList<int> allValues(const GIntSliderScale& scale)
{
    QList<int> values;
    for (int p = 0; p < scale.count(); ++p)
        values.append(scale.valueAt(p));
    return values;
}

// Compares neighbours only, which is enough for the whole order. A scale with no steps or one step
// has no pair to compare and gives true.
bool nonDecreasing(const GIntSliderScale& scale)
{
    for (int p = 1; p < scale.count(); ++p) {
        if (scale.valueAt(p) < scale.valueAt(p - 1))
            return false;
    }
    return true;
}

} // namespace

TEST(GIntSliderScale, ShapesGiveTheValueAtEveryPosition)
{
    // The linear rows follow (maximum - minimum) * position / 9999 + minimum in integers. For
    // 1..100, position 100 gives 9900 / 9999 = 0, so 1, and position 101 gives 9999 / 9999 = 1, so
    // 2. In the zone rows, 40 and 20 are percentages of the travel: zone 1 ends at position 3999
    // and zone 2 at 5999. Position 4000 is one step of 2 above the 39 before it, so 41, and 40 is
    // skipped.
    const ShapeCase cases[] = {
        {"default linear 1..100", GIntSliderScale(), {{0, 1}, {100, 1}, {101, 2}, {9998, 99}, {9999, 100}}},
        {"linear 1..100", GIntSliderScale(1, 100), {{50, 1}, {101, 2}, {9998, 99}, {9999, 100}}},
        {"linear -500..500", GIntSliderScale(-500, 500), {{0, -500}, {5000, 0}, {9999, 500}}},
        {"halves 0,100,1000", GIntSliderScale(0, 100, 1000), {{0, 0}, {2500, 50}, {4999, 100}, {5000, 100}, {9999, 1000}}},
        {"zones 0..1000",
         GIntSliderScale(0, 1000, 1, 2, 40, 20, 100),
         {{0, 0}, {99, 0}, {100, 1}, {3999, 39}, {4000, 41}, {4050, 42}, {5999, 80}, {6000, 80}, {9999, 1000}}},
        {"zones 0..5000", GIntSliderScale(0, 5000, 1, 2, 40, 20, 100), {{5999, 80}, {6000, 81}, {9999, 5000}}},
        {"zones 10..5000",
         GIntSliderScale(10, 5000, 4, 20, 25, 50, 100),
         {{0, 10}, {2499, 109}, {2500, 129}, {7499, 1128}, {7500, 1129}, {9999, 5000}}},
        // Products of 32 bits would overflow here: (INT_MAX - 0) * 9999.
        {"linear over the whole int range", GIntSliderScale(0, INT_MAX), {{0, 0}, {9999, INT_MAX}, {5000, 1073849208}}},
    };
    for (const ShapeCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.scale.count(), 10000);
        // The rows pin only a few positions. This covers the rest, so that a zone starting below
        // the end of the one before it is noticed.
        EXPECT_TRUE(nonDecreasing(c.scale));
        for (const PositionCase& p : c.positions) {
            SCOPED_TRACE(p.position);
            EXPECT_EQ(c.scale.valueAt(p.position), p.value);
        }
    }
}

TEST(GIntSliderScale, PowersOfTwoStopAtTheMaximumWhichNeedNotBeAStep)
{
    const GIntSliderScale scale = GIntSliderScale::powersOfTwo(1, 100);
    // The next step, 128, would pass 100, so the last one is 64. The maximum still reads 100
    // below.
    EXPECT_EQ(allValues(scale), (QList<int>{1, 2, 4, 8, 16, 32, 64}));
    EXPECT_EQ(scale.count(), 7);
    EXPECT_EQ(scale.minimum(), 1);
    EXPECT_EQ(scale.maximum(), 100);
    // The steps double from the minimum, so they need not be powers of two themselves. Here 24 is
    // reached exactly and is included.
    EXPECT_EQ(allValues(GIntSliderScale::powersOfTwo(3, 24)), (QList<int>{3, 6, 12, 24}));
}

TEST(GIntSliderScale, LookupsClampAndFindThePositionOfAValue)
{
    const GIntSliderScale steps = GIntSliderScale::powersOfTwo(1, 8);
    const struct {
        // The steps are 1, 2, 4 and 8. A value between two steps takes the upper one: 3 gives
        // position 2, where the value is 4. Values beyond either end take the first or last
        // position.
        int value;
        int position;
    } positions[] = {{3, 2}, {8, 3}, {100, 3}, {0, 0}, {1, 0}, {2, 1}, {-5, 0}};
    for (const auto& p : positions) {
        SCOPED_TRACE(p.value);
        EXPECT_EQ(steps.positionOf(p.value), p.position);
    }

    const GIntSliderScale range(1, 100);
    EXPECT_EQ(range.clamp(0), 1);
    EXPECT_EQ(range.clamp(250), 100);
    EXPECT_EQ(range.clamp(42), 42);
    // The minimum wins over a maximum below it.
    EXPECT_EQ(GIntSliderScale(10, 5).clamp(7), 10);
}

TEST(GIntSliderScale, ScaleWithoutStepsAnswersPositionZeroAndTheMinimum)
{
    // The first step, 64, is already above the maximum of 10, so the list stays empty. The lookups
    // must then answer without reading a step, and clamp(20) gives 64 because the minimum wins
    // here too.
    const GIntSliderScale empty = GIntSliderScale::powersOfTwo(64, 10);
    EXPECT_EQ(empty.count(), 0);
    EXPECT_EQ(empty.positionOf(20), 0);
    EXPECT_EQ(empty.valueAt(0), 64);
    EXPECT_EQ(empty.clamp(20), 64);
}

TEST(GIntSliderScale, ArgumentsOutsideTheLimitsAreCorrectedWithAWarning)
{
    LogCapture capture;
    // Set before the first scale is built, because the warnings are logged during construction and
    // a narrower mask could hold them back.
    GLogServer::setLevelMask(GLogServer::AllLevels);

    // Zone 1 without share and zones 1 and 2 taking the whole travel.
    const GIntSliderScale noZone1(0, 1000, 1, 2, 0, 20, 100);
    EXPECT_EQ(noZone1.valueAt(0), 0);
    EXPECT_EQ(noZone1.valueAt(9999), 1000);
    EXPECT_TRUE(nonDecreasing(noZone1));
    const GIntSliderScale noZone3(0, 1000, 1, 2, 40, 60, 100);
    EXPECT_EQ(noZone3.valueAt(9999), 1000);
    EXPECT_TRUE(nonDecreasing(noZone3));
    EXPECT_EQ(capture.text().count(QStringLiteral("WARN")), 2) << capture.text().toStdString();
    // 40 and 60 add up to 100 and leave zone 3 nothing, so zone 2 gives up one percent.
    EXPECT_TRUE(capture.text().contains(QStringLiteral("zone shares 40 60 taken as 40 59")));

    // A minimum of 0 would double forever, one close to 2^31 would overflow.
    const GIntSliderScale fromZero = GIntSliderScale::powersOfTwo(0, 10);
    EXPECT_EQ(allValues(fromZero), (QList<int>{1, 2, 4, 8}));
    EXPECT_EQ(fromZero.minimum(), 1);
    const GIntSliderScale wide = GIntSliderScale::powersOfTwo(3, INT_MAX);
    // Positions 0 to 28 hold 3 to 3 << 28, which is 805306368. The next doubling, 1610612736,
    // would still fit an int but is not a step, as it lies above 1 << 30, the last step of the
    // scale checked below.
    EXPECT_EQ(wide.count(), 29);
    EXPECT_EQ(wide.valueAt(28), 3 << 28);
    EXPECT_EQ(GIntSliderScale::powersOfTwo(1, INT_MAX).valueAt(30), 1 << 30);
    // The capture holds everything since the start of the test, so this is the two warnings of the
    // zone scales plus two from the powersOfTwo calls.
    EXPECT_EQ(capture.text().count(QStringLiteral("WARN")), 4) << capture.text().toStdString();
}

TEST(GDoubleSliderScale, ShapesAndLookupsInFloatingPoint)
{
    const GDoubleSliderScale linear;
    EXPECT_EQ(linear.count(), 10000);
    EXPECT_DOUBLE_EQ(linear.valueAt(0), 1.0);
    EXPECT_DOUBLE_EQ(linear.valueAt(9999), 100.0);
    EXPECT_DOUBLE_EQ(linear.valueAt(101), 99.0 * 101 / 9999 + 1.0);

    const GDoubleSliderScale halves(0.0, 1.0, 10.0);
    EXPECT_DOUBLE_EQ(halves.valueAt(4999), 1.0);
    EXPECT_DOUBLE_EQ(halves.valueAt(5000), 1.0);
    EXPECT_DOUBLE_EQ(halves.valueAt(9999), 10.0);

    const GDoubleSliderScale zones(0.0, 1000.0, 1.0, 2.0, 40, 20, 100);
    EXPECT_DOUBLE_EQ(zones.valueAt(100), 1.0);
    EXPECT_DOUBLE_EQ(zones.valueAt(3999), 3999 * 40.0 / 4000);
    // No rounding hides the join here: position 3999 holds 39.99, and 4000 must hold one step of 2
    // more, 41.99.
    EXPECT_DOUBLE_EQ(zones.valueAt(4000), zones.valueAt(3999) + 2.0);
    EXPECT_DOUBLE_EQ(zones.valueAt(9999), 1000.0);

    EXPECT_EQ(linear.positionOf(0.5), 0);
    // Position 1 holds 1 + 99 / 9999, about 1.0099, the first value not below 1.005.
    EXPECT_EQ(linear.positionOf(1.005), 1);
    EXPECT_EQ(linear.positionOf(100.0), 9999);
    EXPECT_EQ(linear.positionOf(1e9), 9999);
    EXPECT_DOUBLE_EQ(linear.clamp(-3.0), 1.0);
    EXPECT_DOUBLE_EQ(linear.clamp(250.5), 100.0);

    GDoubleSliderScale empty;
    // The last argument is the number of positions. With 0 the lookups fall back to position 0 and
    // the minimum.
    empty.reset(2.5, 9.0, 0);
    EXPECT_EQ(empty.positionOf(5.0), 0);
    EXPECT_DOUBLE_EQ(empty.valueAt(0), 2.5);
}

TEST(PowerOfTwo, NextPreviousAndNearest)
{
    // A tie goes to the upper power: 3 lies as far from 2 as from 4 and gives 4. 90 is 26 above 64
    // and 38 below 128, so it gives 64. Where INT_MAX stands in for 2^31, the distance is measured
    // to INT_MAX: 1500000000 is about 426 million above 1 << 30 and 647 million below INT_MAX, so
    // it gives 1 << 30.
    const struct {
        int n;
        int next;
        int previous;
        int nearest;
    } cases[] = {
        {0, 0, 0, 0},
        {1, 1, 1, 1},
        {-7, -7, 1, 1},
        {2, 2, 2, 2},
        {3, 4, 2, 4},
        {5, 8, 4, 4},
        {6, 8, 4, 8},
        {12, 16, 8, 16},
        {64, 64, 64, 64},
        {90, 128, 64, 64},
        {100, 128, 64, 128},
        {1 << 30, 1 << 30, 1 << 30, 1 << 30},
        // The next power, 2^31, is beyond int.
        {2000000000, INT_MAX, 1 << 30, INT_MAX},
        {INT_MAX, INT_MAX, 1 << 30, INT_MAX},
        {1500000000, INT_MAX, 1 << 30, 1 << 30},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.n);
        EXPECT_EQ(nextPowerOfTwo(c.n), c.next);
        EXPECT_EQ(previousPowerOfTwo(c.n), c.previous);
        EXPECT_EQ(nearestPowerOfTwo(c.n), c.nearest);
    }
}
