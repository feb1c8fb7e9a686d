/*
 * Pins down the arithmetic and comparison rules of the value types for polygons, circles and
 * enumeration elements. Most expectations are exact, since the chosen coordinates need no
 * rounding; only the rotations allow a tolerance. The stream test reads the same bytes twice, once
 * as separate parts and once as a circle, so it fixes the layout as well as the round trip.
 */
#include "property/GCircle.h"
#include "property/GPolygonF.h"
#include "property/PropertyEnumElement.h"

#include "support/TestSupport.h"

#include <QBuffer>
#include <QDataStream>

#include <gtest/gtest.h>

#include <cmath>

namespace {

// The order of the corners matters: it gives an area of +1, and the reversed square gives -1.
GPolygonF unitSquare()
{
    return GPolygonF(QPolygonF(QList<QPointF>{{0, 0}, {1, 0}, {1, 1}, {0, 1}}));
}

// Compares point by point in order, so a polygon that starts at another corner does not match. The
// default tolerance of 0 asks for equal coordinates.
void expectPoints(const GPolygonF& polygon, const QList<QPointF>& expected, double tolerance = 0.0)
{
    // A fatal check, because the loop would otherwise index past the end of a shorter polygon. It
    // leaves only this helper; the calling test goes on.
    ASSERT_EQ(polygon.size(), expected.size());
    for (qsizetype i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(polygon.at(i).x(), expected.at(i).x(), tolerance);
        EXPECT_NEAR(polygon.at(i).y(), expected.at(i).y(), tolerance);
    }
}

} // namespace

TEST(GPolygonF, SignedAreaIsPositiveCounterClockwiseAndZeroBelowThreePoints)
{
    struct Case {
        const char* name;
        GPolygonF polygon;
        float area;
    };
    // Closing the square adds a zero-length closing edge and leaves the area at 1. The triangle
    // gives 4 * 3 / 2 = 6.
    const Case cases[] = {
        {"square", unitSquare(), 1.0f},
        {"square reversed", unitSquare().reversed(), -1.0f},
        {"two points", GPolygonF(QPolygonF(QList<QPointF>{{0, 0}, {5, 5}})), 0.0f},
        {"empty", GPolygonF(), 0.0f},
        {"closed square", unitSquare().closed(), 1.0f},
        {"triangle", GPolygonF(QPolygonF(QList<QPointF>{{0, 0}, {4, 0}, {0, 3}})), 6.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.polygon.signedArea(), c.area);
        // An area of zero counts as not positive, which the two-point and empty rows check.
        EXPECT_EQ(c.polygon.hasPositiveArea(), c.area > 0.0f);
    }
}

TEST(GPolygonF, SignedAreaKeepsTheRunningSumInSinglePrecisionFromTheClosingEdgeOn)
{
    // Summed in double this is -368952.78125; in float starting with the
    // first edge instead of the closing one, -368951.03125.
    const GPolygonF triangle(QPolygonF(QList<QPointF>{{6751.6, 1129.1}, {2845.9, -6281.9}, {9850.9, 7198.9}}));
    // The exact comparison is what tells the ways of summing apart: floats of this size lie
    // 0.03125 apart, so the double result is just three steps away.
    EXPECT_EQ(triangle.signedArea(), -368952.875f);
}

TEST(GPolygonF, OrientationHelpers)
{
    const GPolygonF square = unitSquare();
    EXPECT_EQ(square.toPositiveArea(), square);
    EXPECT_EQ(square.toNonPositiveArea(), square.reversed());
    EXPECT_EQ(square.reversed().toPositiveArea(), square);
    // Closing repeats the first point at the end. An empty polygon has no first point and stays
    // empty.
    expectPoints(square.closed(), {{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}});
    EXPECT_TRUE(GPolygonF().closed().isEmpty());
    // The rectangle is given as x, y, width and height, so the far corner is (1 + 3, 2 + 4) = (4,
    // 6). The result has four points and is not closed.
    expectPoints(GPolygonF::fromRect(QRectF(1, 2, 3, 4)), {{1, 2}, {4, 2}, {4, 6}, {1, 6}});
}

TEST(GPolygonF, MirrorAndRotateWorkAboutTheBoundingRectangleCentre)
{
    // The bounding rectangle is 4 by 2 with its centre at (2, 1), so mirroredX maps x to 4 - x and
    // mirroredY maps y to 2 - y. The points keep their order.
    const GPolygonF triangle(QPolygonF(QList<QPointF>{{0, 0}, {4, 0}, {0, 2}}));
    expectPoints(triangle.mirroredX(), {{4, 0}, {0, 0}, {4, 2}});
    expectPoints(triangle.mirroredY(), {{0, 2}, {4, 2}, {0, 0}});
    // Counter-clockwise as drawn on screen (y downwards): the top-right corner
    // (1, 0) moves to the top-left one.
    expectPoints(unitSquare().rotated(90.0f), {{0, 1}, {0, 0}, {1, 0}, {1, 1}}, 1e-6);
    expectPoints(unitSquare().rotated(0.0f), {{0, 0}, {1, 0}, {1, 1}, {0, 1}}, 1e-6);
}

TEST(GCircle, ContainsOnlyPointsStrictlyInside)
{
    const GCircle circle(QPointF(1, 1), 2.0);
    struct Case {
        const char* name;
        QPointF point;
        bool inside;
    };
    // With centre (1, 1) and radius 2, the point (3, 1) lies at distance 2 exactly and is out,
    // while (2.999, 1) at 1.999 is in.
    const Case cases[] = {
        {"centre", {1, 1}, true},
        {"on the circle", {3, 1}, false},
        {"just inside", {2.999, 1}, true},
        {"outside", {3, 3}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(circle.contains(c.point), c.inside);
    }
}

TEST(GCircle, ConstructionAndBoundingRectangle)
{
    const GCircle unit;
    EXPECT_EQ(unit.centre(), QPointF(0, 0));
    EXPECT_EQ(unit.radius(), 1.0);
    // In a rectangle of 4 by 10 the radius is 2, half the width and not half the height, so the
    // circle fits inside.
    const GCircle fromRect(QRectF(0, 0, 4, 10));
    EXPECT_EQ(fromRect.centre(), QPointF(2, 5));
    EXPECT_EQ(fromRect.radius(), 2.0);
    EXPECT_EQ(GCircle(QPointF(1, 1), 2.0).boundingRect(), QRectF(-1, -1, 4, 4));
}

TEST(GCircle, StreamsCentreThenRadius)
{
    QByteArray bytes;
    {
        QDataStream out(&bytes, QIODevice::WriteOnly);
        out << GCircle(QPointF(1.5, -2), 3.25);
    }
    // Reads the parts by hand first: a circle type that wrote and read the radius first would pass
    // a mere round trip.
    QDataStream expectedStream(&bytes, QIODevice::ReadOnly);
    QPointF centre;
    double radius = 0;
    expectedStream >> centre >> radius;
    EXPECT_EQ(centre, QPointF(1.5, -2));
    EXPECT_EQ(radius, 3.25);

    QDataStream in(&bytes, QIODevice::ReadOnly);
    GCircle circle;
    in >> circle;
    EXPECT_EQ(circle, GCircle(QPointF(1.5, -2), 3.25));
}

TEST(PropertyEnumElement, ComparesLabelAndKeyButCopiesTheOrdinal)
{
    const PropertyEnumElement a(QStringLiteral("Label"), QStringLiteral("key"), 3);
    // The left side has ordinal 3 and the right side the default of -1, yet they are equal. The
    // case of the label does count.
    EXPECT_EQ(a, PropertyEnumElement(QStringLiteral("Label"), QStringLiteral("key")));
    EXPECT_NE(a, PropertyEnumElement(QStringLiteral("label"), QStringLiteral("key"), 3));
    EXPECT_EQ(PropertyEnumElement(QStringLiteral("L"), QStringLiteral("k")).value(), -1);
    PropertyEnumElement copy;
    copy = a;
    EXPECT_EQ(copy.value(), 3);
    EXPECT_EQ(copy.label(), QStringLiteral("Label"));
}
