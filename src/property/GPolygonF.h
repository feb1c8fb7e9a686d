#pragma once

#include <QMetaType>
#include <QPolygonF>

class QRectF;

// A polygon as its points in order. It is not implicitly closed: a closed
// outline repeats its first point at the end (closed()). Equality: the same
// number of points and every point equal by the fuzzy point rule, in order.
// Areas are positive for counter-clockwise outlines in a y-up system.
class GPolygonF : public QPolygonF
{
public:
    GPolygonF() = default;
    GPolygonF(const QPolygonF& points);

    // Top-left, top-right, bottom-right, bottom-left; not closed.
    static GPolygonF fromRect(const QRectF& rect);

    // The first point appended at the end, without checking whether the
    // outline is closed already; an empty polygon stays empty.
    GPolygonF closed() const;

    // Half the shoelace sum over every edge, the last point wrapping to the
    // first; 0 below three points. The products are taken in double and the
    // running sum is kept in single precision, starting with the closing edge,
    // so results match files written by earlier versions to the last bit.
    float signedArea() const;
    bool hasPositiveArea() const { return signedArea() > 0.0f; }

    GPolygonF reversed() const;
    GPolygonF toPositiveArea() const;
    GPolygonF toNonPositiveArea() const;

    // Mirror and rotation work about the centre of the bounding rectangle,
    // taken in single precision first.
    GPolygonF mirroredX() const;
    GPolygonF mirroredY() const;
    // Degrees, counter-clockwise positive, as QLineF::angle counts them.
    GPolygonF rotated(float angle) const;

    friend bool operator==(const GPolygonF& a, const GPolygonF& b);
    friend bool operator!=(const GPolygonF& a, const GPolygonF& b) { return !(a == b); }
};

Q_DECLARE_METATYPE(GPolygonF)
