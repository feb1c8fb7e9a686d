/*
 * Derives new polygons from a list of points and measures their signed area. The sign of that area
 * decides whether toPositiveArea() and toNonPositiveArea() reverse the order of the points.
 * Mirroring and rotation share floatCentre() and move the points of a copy, so the original is
 * never changed.
 */
#include "property/GPolygonF.h"

#include "property/PropertyValueEquality.h"

#include <QLineF>
#include <QRectF>

#include <algorithm>

namespace {

QPointF floatCentre(const QPolygonF& polygon)
{
    const QPointF centre = polygon.boundingRect().center();
    // Rounding through float moves the centre slightly for coordinates that float can't hold
    // exactly; mirroring and rotation must use the same rounded centre.
    return QPointF(double(float(centre.x())), double(float(centre.y())));
}

} // namespace

GPolygonF::GPolygonF(const QPolygonF& points)
    : QPolygonF(points)
{
}

GPolygonF GPolygonF::fromRect(const QRectF& rect)
{
    GPolygonF polygon;
    polygon << rect.topLeft() << rect.topRight() << rect.bottomRight() << rect.bottomLeft();
    return polygon;
}

GPolygonF GPolygonF::closed() const
{
    GPolygonF polygon(*this);
    if (!isEmpty())
        polygon.append(first());
    return polygon;
}

float GPolygonF::signedArea() const
{
    const qsizetype n = size();
    if (n < 3)
        return 0.0f;
    const auto edge = [](const QPointF& a, const QPointF& b) { return a.x() * b.y() - b.x() * a.y(); };
    // The closing edge comes first because each rounding to float depends on the order of the sum.
    // For (0,0), (2,0), (2,1), (0,1) the edges add 0, 0, 2 and 2, so the area is 2.
    float sum = float(edge(at(n - 1), at(0)));
    for (qsizetype i = 0; i + 1 < n; ++i)
        sum = float(double(sum) + edge(at(i), at(i + 1)));
    return sum / 2.0f;
}

GPolygonF GPolygonF::reversed() const
{
    GPolygonF polygon(*this);
    std::reverse(polygon.begin(), polygon.end());
    return polygon;
}

GPolygonF GPolygonF::toPositiveArea() const
{
    // An area of 0 is not positive, so such a polygon comes back reversed here but unchanged from
    // toNonPositiveArea().
    return hasPositiveArea() ? *this : reversed();
}

GPolygonF GPolygonF::toNonPositiveArea() const
{
    return hasPositiveArea() ? reversed() : *this;
}

GPolygonF GPolygonF::mirroredX() const
{
    const double cx = floatCentre(*this).x();
    GPolygonF polygon(*this);
    for (QPointF& point : polygon)
        point.setX(2.0 * cx - point.x());
    return polygon;
}

GPolygonF GPolygonF::mirroredY() const
{
    const double cy = floatCentre(*this).y();
    GPolygonF polygon(*this);
    for (QPointF& point : polygon)
        point.setY(2.0 * cy - point.y());
    return polygon;
}

GPolygonF GPolygonF::rotated(float angle) const
{
    const QPointF centre = floatCentre(*this);
    GPolygonF polygon(*this);
    for (QPointF& point : polygon) {
        QLineF line(centre, point);
        // setAngle() keeps the start and length of the line, so the point stays at its distance
        // from the centre.
        line.setAngle(double(float(line.angle()) + angle));
        point = line.p2();
    }
    return polygon;
}

bool operator==(const GPolygonF& a, const GPolygonF& b)
{
    return propertyValuesEqual(a, b);
}
