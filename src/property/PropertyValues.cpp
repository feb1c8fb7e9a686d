/*
 * Generates the PropertyT code for the sixteen value types and completes the double dispatch
 * between properties and visitors. The header declares the same instantiations extern, so units
 * that include it rely on the ones made here. A call to accept selects the property's class at run
 * time, and the static type of this then selects the visit overload at compile time.
 */
#include "property/PropertyValues.h"

#include "property/PropertyVisitor.h"

// Keep this list in step with the extern declarations in the header: a type declared there but
// missing here can leave undefined symbols at link time.
template class PropertyT<int>;
template class PropertyT<unsigned int>;
template class PropertyT<unsigned long long>;
template class PropertyT<double>;
template class PropertyT<bool>;
template class PropertyT<QString>;
template class PropertyT<QList<QString>>;
template class PropertyT<QList<int>>;
template class PropertyT<GFileName>;
template class PropertyT<QColor>;
template class PropertyT<QPointF>;
template class PropertyT<QSizeF>;
template class PropertyT<QRectF>;
template class PropertyT<QVector3D>;
template class PropertyT<GCircle>;
template class PropertyT<GPolygonF>;

// The body reads the same in each class but cannot move up into PropertyT: there, this would be a
// PropertyT<int>*, which converts to none of the parameter types of visit.
void PropertyInt::accept(PropertyVisitor* visitor)
{
    visitor->visit(this);
}

void PropertyUnsignedInt::accept(PropertyVisitor* visitor)
{
    visitor->visit(this);
}

void PropertyUnsignedLongLong::accept(PropertyVisitor* visitor)
{
    visitor->visit(this);
}

void PropertyDouble::accept(PropertyVisitor* visitor)
{
    visitor->visit(this);
}

void PropertyBool::accept(PropertyVisitor* visitor)
{
    visitor->visit(this);
}

void PropertyString::accept(PropertyVisitor* visitor)
{
    visitor->visit(this);
}

void PropertyStringList::accept(PropertyVisitor* visitor)
{
    visitor->visit(this);
}

void PropertyIntList::accept(PropertyVisitor* visitor)
{
    visitor->visit(this);
}

void PropertyFilename::accept(PropertyVisitor* visitor)
{
    visitor->visit(this);
}

void PropertyColor::accept(PropertyVisitor* visitor)
{
    visitor->visit(this);
}

void PropertyPointF::accept(PropertyVisitor* visitor)
{
    visitor->visit(this);
}

void PropertySizeF::accept(PropertyVisitor* visitor)
{
    visitor->visit(this);
}

void PropertyRect::accept(PropertyVisitor* visitor)
{
    visitor->visit(this);
}

void PropertyVector3D::accept(PropertyVisitor* visitor)
{
    visitor->visit(this);
}

void PropertyCircle::accept(PropertyVisitor* visitor)
{
    visitor->visit(this);
}

void PropertyPolygon::accept(PropertyVisitor* visitor)
{
    visitor->visit(this);
}
