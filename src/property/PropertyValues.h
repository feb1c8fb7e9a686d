#pragma once

#include "property/GCircle.h"
#include "property/GFileName.h"
#include "property/GPolygonF.h"
#include "property/PropertyT.h"

#include <QColor>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QVector3D>

// The concrete value properties: one per value type, each calling its own
// visit overload of PropertyVisitor. They add nothing else, apart from count()
// on the two list properties. PropertyEnum and PropertyReference have files of
// their own.

extern template class PropertyT<int>;
extern template class PropertyT<unsigned int>;
extern template class PropertyT<unsigned long long>;
extern template class PropertyT<double>;
extern template class PropertyT<bool>;
extern template class PropertyT<QString>;
extern template class PropertyT<QList<QString>>;
extern template class PropertyT<QList<int>>;
extern template class PropertyT<GFileName>;
extern template class PropertyT<QColor>;
extern template class PropertyT<QPointF>;
extern template class PropertyT<QSizeF>;
extern template class PropertyT<QRectF>;
extern template class PropertyT<QVector3D>;
extern template class PropertyT<GCircle>;
extern template class PropertyT<GPolygonF>;

// Holds a 32-bit signed integer.
class PropertyInt : public PropertyT<int>
{
public:
    PropertyInt(GProject* project, const int& value)
        : PropertyT(project, value)
    {
    }

    void accept(PropertyVisitor* visitor) override;
};

// Holds a 32-bit unsigned integer.
class PropertyUnsignedInt : public PropertyT<unsigned int>
{
public:
    PropertyUnsignedInt(GProject* project, const unsigned int& value)
        : PropertyT(project, value)
    {
    }

    void accept(PropertyVisitor* visitor) override;
};

// Holds a 64-bit unsigned integer.
class PropertyUnsignedLongLong : public PropertyT<unsigned long long>
{
public:
    PropertyUnsignedLongLong(GProject* project, const unsigned long long& value)
        : PropertyT(project, value)
    {
    }

    void accept(PropertyVisitor* visitor) override;
};

// Holds a double; NaN never equals, so setting NaN is a change every time.
class PropertyDouble : public PropertyT<double>
{
public:
    PropertyDouble(GProject* project, const double& value)
        : PropertyT(project, value)
    {
    }

    void accept(PropertyVisitor* visitor) override;
};

// Holds a flag.
class PropertyBool : public PropertyT<bool>
{
public:
    PropertyBool(GProject* project, const bool& value)
        : PropertyT(project, value)
    {
    }

    void accept(PropertyVisitor* visitor) override;
};

// Holds text, compared case-sensitively.
class PropertyString : public PropertyT<QString>
{
public:
    PropertyString(GProject* project, const QString& value)
        : PropertyT(project, value)
    {
    }

    void accept(PropertyVisitor* visitor) override;
};

// Holds a list of strings.
class PropertyStringList : public PropertyT<QList<QString>>
{
public:
    PropertyStringList(GProject* project, const QList<QString>& value)
        : PropertyT(project, value)
    {
    }

    int count() const { return int(value().size()); }
    void accept(PropertyVisitor* visitor) override;
};

// Holds a list of ints.
class PropertyIntList : public PropertyT<QList<int>>
{
public:
    PropertyIntList(GProject* project, const QList<int>& value)
        : PropertyT(project, value)
    {
    }

    int count() const { return int(value().size()); }
    void accept(PropertyVisitor* visitor) override;
};

// Holds a file or folder path.
class PropertyFilename : public PropertyT<GFileName>
{
public:
    PropertyFilename(GProject* project, const GFileName& value)
        : PropertyT(project, value)
    {
    }

    void accept(PropertyVisitor* visitor) override;
};

// Holds a colour, compared by QColor's equality.
class PropertyColor : public PropertyT<QColor>
{
public:
    PropertyColor(GProject* project, const QColor& value)
        : PropertyT(project, value)
    {
    }

    void accept(PropertyVisitor* visitor) override;
};

// Holds a point, compared fuzzily.
class PropertyPointF : public PropertyT<QPointF>
{
public:
    PropertyPointF(GProject* project, const QPointF& value)
        : PropertyT(project, value)
    {
    }

    void accept(PropertyVisitor* visitor) override;
};

// Holds a size, compared fuzzily.
class PropertySizeF : public PropertyT<QSizeF>
{
public:
    PropertySizeF(GProject* project, const QSizeF& value)
        : PropertyT(project, value)
    {
    }

    void accept(PropertyVisitor* visitor) override;
};

// Holds a rectangle, compared fuzzily by top-left point and size.
class PropertyRect : public PropertyT<QRectF>
{
public:
    PropertyRect(GProject* project, const QRectF& value)
        : PropertyT(project, value)
    {
    }

    void accept(PropertyVisitor* visitor) override;
};

// Holds a vector, compared exactly in single precision.
class PropertyVector3D : public PropertyT<QVector3D>
{
public:
    PropertyVector3D(GProject* project, const QVector3D& value)
        : PropertyT(project, value)
    {
    }

    void accept(PropertyVisitor* visitor) override;
};

// Holds a circle.
class PropertyCircle : public PropertyT<GCircle>
{
public:
    PropertyCircle(GProject* project, const GCircle& value)
        : PropertyT(project, value)
    {
    }

    void accept(PropertyVisitor* visitor) override;
};

// Holds a polygon.
class PropertyPolygon : public PropertyT<GPolygonF>
{
public:
    PropertyPolygon(GProject* project, const GPolygonF& value)
        : PropertyT(project, value)
    {
    }

    void accept(PropertyVisitor* visitor) override;
};
