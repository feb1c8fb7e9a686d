#pragma once

#include "property/GFileName.h"
#include "property/PropertyDescription.h"

#include <QColor>
#include <QPointF>
#include <QSizeF>
#include <QVector3D>

// The description kinds with a plain default value. The struct factory turns
// each into the value property of its type; bounds, decimals, percent,
// power-of-two and file mode stay here for the editors. The enumeration, the
// preset and the reference kinds have files of their own.

class PropertyDescriptionColor : public PropertyDescriptionT<QColor>
{
public:
    PropertyDescriptionColor(const QString& name, const QString& displayName, const QString& description,
                             const QColor& defaultValue = QColor());
    void accept(PropertyDescriptionVisitor* visitor) override;
};

class PropertyDescriptionVector3D : public PropertyDescriptionT<QVector3D>
{
public:
    PropertyDescriptionVector3D(const QString& name, const QString& displayName, const QString& description,
                                const QVector3D& defaultValue = QVector3D());
    void accept(PropertyDescriptionVisitor* visitor) override;
};

class PropertyDescriptionSizeF : public PropertyDescriptionT<QSizeF>
{
public:
    PropertyDescriptionSizeF(const QString& name, const QString& displayName, const QString& description,
                             const QSizeF& defaultValue = QSizeF());
    void accept(PropertyDescriptionVisitor* visitor) override;
};

// The bounds hold for x and y separately; decimals is what an editor shows.
class PropertyDescriptionPointF : public PropertyDescriptionT<QPointF>
{
public:
    PropertyDescriptionPointF(const QString& name, const QString& displayName, const QString& description,
                              const QPointF& defaultValue, const QPointF& minimum, const QPointF& maximum,
                              int decimals);
    void accept(PropertyDescriptionVisitor* visitor) override;

    QPointF minimum() const { return m_minimum; }
    QPointF maximum() const { return m_maximum; }
    int decimals() const { return m_decimals; }

private:
    QPointF m_minimum;
    QPointF m_maximum;
    int m_decimals;
};

// fileMode 0 chooses a file, 1 a directory. The default is an empty path.
class PropertyDescriptionFilename : public PropertyDescriptionT<GFileName>
{
public:
    PropertyDescriptionFilename(const QString& name, const QString& displayName, const QString& description,
                                int fileMode);
    void accept(PropertyDescriptionVisitor* visitor) override;

    int fileMode() const { return m_fileMode; }

private:
    int m_fileMode;
};

// Default false.
class PropertyDescriptionBool : public PropertyDescriptionT<bool>
{
public:
    PropertyDescriptionBool(const QString& name, const QString& displayName, const QString& description);
    void accept(PropertyDescriptionVisitor* visitor) override;
};

// Default empty.
class PropertyDescriptionString : public PropertyDescriptionT<QString>
{
public:
    PropertyDescriptionString(const QString& name, const QString& displayName, const QString& description);
    void accept(PropertyDescriptionVisitor* visitor) override;
};

// Default 0 and the full range of the type unless given.
class PropertyDescriptionDouble : public PropertyDescriptionNumber<double>
{
public:
    using PropertyDescriptionNumber::PropertyDescriptionNumber;
    void accept(PropertyDescriptionVisitor* visitor) override;
};

class PropertyDescriptionUnsignedLongLong : public PropertyDescriptionNumber<unsigned long long>
{
public:
    using PropertyDescriptionNumber::PropertyDescriptionNumber;
    void accept(PropertyDescriptionVisitor* visitor) override;
};

class PropertyDescriptionUnsignedInt : public PropertyDescriptionNumber<unsigned int>
{
public:
    using PropertyDescriptionNumber::PropertyDescriptionNumber;
    void accept(PropertyDescriptionVisitor* visitor) override;
};

// Default 0; the range is the whole int range unless given; not a percentage
// and not restricted to powers of two unless set.
class PropertyDescriptionInt : public PropertyDescriptionNumber<int>
{
public:
    PropertyDescriptionInt(const QString& name, const QString& displayName, const QString& description);
    PropertyDescriptionInt(const QString& name, const QString& displayName, const QString& description,
                           int minimum, int maximum);
    void accept(PropertyDescriptionVisitor* visitor) override;

    bool powerOfTwo() const { return m_powerOfTwo; }
    void setPowerOfTwo() { m_powerOfTwo = true; }

private:
    bool m_powerOfTwo = false;
};
