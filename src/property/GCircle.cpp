/*
 * Converts a circle to and from its bounding square and a data stream, and tests points and
 * equality.
 */
#include "property/GCircle.h"

#include "property/PropertyValueEquality.h"

#include <QDataStream>

GCircle::GCircle()
    : m_centre(0.0, 0.0)
    , m_radius(1.0)
{
}

GCircle::GCircle(const QPointF& centre, double radius)
    : m_centre(centre)
    , m_radius(radius)
{
}

// A rectangle 4 wide and 2 high at (0, 0) gives centre (2, 1) and radius 2, so the circle reaches
// beyond its top and bottom.
GCircle::GCircle(const QRectF& rect)
    : m_centre(rect.center())
    , m_radius(rect.width() / 2.0)
{
}

QRectF GCircle::boundingRect() const
{
    return QRectF(m_centre - QPointF(m_radius, m_radius), QSizeF(2.0 * m_radius, 2.0 * m_radius));
}

bool GCircle::contains(const QPointF& point) const
{
    const double dx = point.x() - m_centre.x();
    const double dy = point.y() - m_centre.y();
    return m_radius * m_radius > dx * dx + dy * dy;
}

bool operator==(const GCircle& a, const GCircle& b)
{
    return a.m_radius == b.m_radius && propertyValuesEqual(a.m_centre, b.m_centre);
}

QDataStream& operator<<(QDataStream& stream, const GCircle& circle)
{
    return stream << circle.centre() << circle.radius();
}

QDataStream& operator>>(QDataStream& stream, GCircle& circle)
{
    QPointF centre;
    double radius = 0.0;
    // Same order as operator<< writes. The circle is replaced even when reading fails, so the
    // caller has to check the stream's status.
    stream >> centre >> radius;
    circle = GCircle(centre, radius);
    return stream;
}
