/*
 * Builds the description kinds that have a plain default and gives each its step into the visitor.
 * The constructors pass the texts and the default down to the template base, and store here only
 * what that base has no room for, such as the decimals or the file mode. Values are taken as
 * given: no constructor compares a default with its bounds. The accept methods look alike but
 * cannot be merged, since each one relies on the type of its own class.
 */
#include "property/PropertyDescriptions.h"

#include "property/PropertyDescriptionVisitor.h"

// Inside the class PropertyDescriptionT already names the QColor base, so it needs no template
// argument. A caller that omits the default gets QColor(), which is an invalid colour, not black.
PropertyDescriptionColor::PropertyDescriptionColor(const QString& name, const QString& displayName,
                                                   const QString& description, const QColor& defaultValue)
    : PropertyDescriptionT(name, displayName, description, defaultValue)
{
}

PropertyDescriptionVector3D::PropertyDescriptionVector3D(const QString& name, const QString& displayName,
                                                         const QString& description, const QVector3D& defaultValue)
    : PropertyDescriptionT(name, displayName, description, defaultValue)
{
}

// An omitted default is QSizeF(), whose width and height are -1, not 0.
PropertyDescriptionSizeF::PropertyDescriptionSizeF(const QString& name, const QString& displayName,
                                                   const QString& description, const QSizeF& defaultValue)
    : PropertyDescriptionT(name, displayName, description, defaultValue)
{
}

// The bounds are kept here because the base is the plain default-value template;
// PropertyDescriptionNumber holds a single number per bound, not a pair.
PropertyDescriptionPointF::PropertyDescriptionPointF(const QString& name, const QString& displayName,
                                                     const QString& description, const QPointF& defaultValue,
                                                     const QPointF& minimum, const QPointF& maximum, int decimals)
    : PropertyDescriptionT(name, displayName, description, defaultValue)
    , m_minimum(minimum)
    , m_maximum(maximum)
    , m_decimals(decimals)
{
}

PropertyDescriptionFilename::PropertyDescriptionFilename(const QString& name, const QString& displayName,
                                                         const QString& description, int fileMode)
    : PropertyDescriptionT(name, displayName, description, GFileName())
    , m_fileMode(fileMode)
{
}

PropertyDescriptionBool::PropertyDescriptionBool(const QString& name, const QString& displayName,
                                                 const QString& description)
    : PropertyDescriptionT(name, displayName, description, false)
{
}

// No default can be passed in; a different one is set with setDefaultValue before properties are
// created.
PropertyDescriptionString::PropertyDescriptionString(const QString& name, const QString& displayName,
                                                     const QString& description)
    : PropertyDescriptionT(name, displayName, description, QString())
{
}

PropertyDescriptionInt::PropertyDescriptionInt(const QString& name, const QString& displayName,
                                               const QString& description)
    : PropertyDescriptionNumber(name, displayName, description)
{
}

// The default is 0 whatever the range: with 1 to 10 it remains 0 until setDefaultValue is called.
PropertyDescriptionInt::PropertyDescriptionInt(const QString& name, const QString& displayName,
                                               const QString& description, int minimum, int maximum)
    : PropertyDescriptionNumber(name, displayName, description, 0, minimum, maximum)
{
}

void PropertyDescriptionColor::accept(PropertyDescriptionVisitor* visitor)
{
    // Here this is a PropertyDescriptionColor*, which selects the matching overload. In a shared
    // base it would be a base pointer, which no overload accepts.
    visitor->visit(this);
}

void PropertyDescriptionVector3D::accept(PropertyDescriptionVisitor* visitor)
{
    visitor->visit(this);
}

void PropertyDescriptionSizeF::accept(PropertyDescriptionVisitor* visitor)
{
    visitor->visit(this);
}

void PropertyDescriptionPointF::accept(PropertyDescriptionVisitor* visitor)
{
    visitor->visit(this);
}

void PropertyDescriptionFilename::accept(PropertyDescriptionVisitor* visitor)
{
    visitor->visit(this);
}

void PropertyDescriptionBool::accept(PropertyDescriptionVisitor* visitor)
{
    visitor->visit(this);
}

void PropertyDescriptionString::accept(PropertyDescriptionVisitor* visitor)
{
    visitor->visit(this);
}

// The constructors of this kind and the two unsigned ones are inherited from
// PropertyDescriptionNumber, so accept is all they define here.
void PropertyDescriptionDouble::accept(PropertyDescriptionVisitor* visitor)
{
    visitor->visit(this);
}

void PropertyDescriptionUnsignedLongLong::accept(PropertyDescriptionVisitor* visitor)
{
    visitor->visit(this);
}

void PropertyDescriptionUnsignedInt::accept(PropertyDescriptionVisitor* visitor)
{
    visitor->visit(this);
}

void PropertyDescriptionInt::accept(PropertyDescriptionVisitor* visitor)
{
    visitor->visit(this);
}
