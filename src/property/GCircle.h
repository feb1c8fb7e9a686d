#pragma once

#include <QMetaType>
#include <QPointF>
#include <QRectF>

class QDataStream;

// A circle as centre and radius. Equality: the radius exactly (a NaN radius is
// never equal) and the centre by the fuzzy point rule of the property values.
class GCircle
{
public:
    // Centre (0, 0), radius 1.
    GCircle();
    GCircle(const QPointF& centre, double radius);
    // The rectangle's centre and half its width; the height is ignored.
    explicit GCircle(const QRectF& rect);

    QPointF centre() const { return m_centre; }
    double radius() const { return m_radius; }

    QRectF boundingRect() const;
    // Strictly inside: a point on the circle is outside.
    bool contains(const QPointF& point) const;

    friend bool operator==(const GCircle& a, const GCircle& b);
    friend bool operator!=(const GCircle& a, const GCircle& b) { return !(a == b); }

private:
    QPointF m_centre;
    double m_radius;
};

// The centre as QPointF, then the radius as double.
QDataStream& operator<<(QDataStream& stream, const GCircle& circle);
QDataStream& operator>>(QDataStream& stream, GCircle& circle);

Q_DECLARE_METATYPE(GCircle)
