/*
 * Fixes the set of description kinds that a visitor can tell apart. The static type of the pointer
 * picks the overload, and the virtual call picks the visitor's own version of it. A new kind needs
 * a forward declaration, an overload with a body, and an accept in its class.
 */
#pragma once

// Forward declarations are enough, because the overloads take pointers.
class PropertyDescriptionBool;
class PropertyDescriptionColor;
class PropertyDescriptionDouble;
class PropertyDescriptionEnum;
class PropertyDescriptionFilename;
class PropertyDescriptionInt;
class PropertyDescriptionPointF;
class PropertyDescriptionPreset;
class PropertyDescriptionReference;
class PropertyDescriptionSizeF;
class PropertyDescriptionString;
class PropertyDescriptionUnsignedInt;
class PropertyDescriptionUnsignedLongLong;
class PropertyDescriptionVector3D;

// One overload per description kind; every one does nothing here.
class PropertyDescriptionVisitor
{
public:
    virtual ~PropertyDescriptionVisitor();

    // Overriding one overload hides the others for calls made through the subclass type; calls
    // through this base, as accept makes them, still find them all.
    virtual void visit(PropertyDescriptionColor* description);
    virtual void visit(PropertyDescriptionVector3D* description);
    virtual void visit(PropertyDescriptionSizeF* description);
    virtual void visit(PropertyDescriptionPointF* description);
    virtual void visit(PropertyDescriptionPreset* description);
    virtual void visit(PropertyDescriptionFilename* description);
    virtual void visit(PropertyDescriptionReference* description);
    virtual void visit(PropertyDescriptionEnum* description);
    virtual void visit(PropertyDescriptionBool* description);
    virtual void visit(PropertyDescriptionString* description);
    virtual void visit(PropertyDescriptionDouble* description);
    virtual void visit(PropertyDescriptionUnsignedLongLong* description);
    virtual void visit(PropertyDescriptionUnsignedInt* description);
    virtual void visit(PropertyDescriptionInt* description);
};
