#pragma once

#include "property/GFileName.h"
#include "property/GPolygonF.h"
#include "property/PropertyEnumElement.h"

#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QVector3D>

#include <algorithm>
#include <cmath>

// The equality rule of each property value type. It decides whether a set
// changes anything (no notification and no undo command otherwise) and what
// valueEquals answers. The rules are written out rather than taken from Qt's
// operators so that they stay put whatever those do.
//
// Types without an overload here compare with operator== (exact; a NaN double
// never equals anything, not even itself).
template <typename T>
bool propertyValuesEqual(const T& a, const T& b)
{
    return a == b;
}

// Two coordinates: at 0 an absolute tolerance of 1e-12, elsewhere a relative
// one of 1e-12 of the smaller magnitude. NaN is never equal.
inline bool fuzzyCoordinatesEqual(double a, double b)
{
    if (a == 0.0 || b == 0.0)
        return std::abs(a - b) <= 1e-12;
    return std::abs(a - b) * 1e12 <= std::min(std::abs(a), std::abs(b));
}

inline bool propertyValuesEqual(const QPointF& a, const QPointF& b)
{
    return fuzzyCoordinatesEqual(a.x(), b.x()) && fuzzyCoordinatesEqual(a.y(), b.y());
}

inline bool propertyValuesEqual(const QSizeF& a, const QSizeF& b)
{
    return fuzzyCoordinatesEqual(a.width(), b.width()) && fuzzyCoordinatesEqual(a.height(), b.height());
}

inline bool propertyValuesEqual(const QRectF& a, const QRectF& b)
{
    return propertyValuesEqual(a.topLeft(), b.topLeft()) && propertyValuesEqual(a.size(), b.size());
}

// Exact in single precision, component by component.
inline bool propertyValuesEqual(const QVector3D& a, const QVector3D& b)
{
    return a.x() == b.x() && a.y() == b.y() && a.z() == b.z();
}

// Polygons sharing their storage are equal without a look at the points.
inline bool propertyValuesEqual(const GPolygonF& a, const GPolygonF& b)
{
    if (a.size() != b.size())
        return false;
    if (a.isSharedWith(b))
        return true;
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (!propertyValuesEqual(a.at(i), b.at(i)))
            return false;
    }
    return true;
}

inline bool propertyValuesEqual(const GFileName& a, const GFileName& b)
{
    return a.toString() == b.toString();
}

// Label and key; the ordinal is not compared.
inline bool propertyValuesEqual(const PropertyEnumElement& a, const PropertyEnumElement& b)
{
    return a.label() == b.label() && a.key() == b.key();
}
