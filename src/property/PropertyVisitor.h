#pragma once

class GProject;
class PropertyBool;
class PropertyByteArray;
class PropertyCircle;
class PropertyColor;
class PropertyDouble;
class PropertyEnum;
class PropertyFilename;
class PropertyInt;
class PropertyIntList;
class PropertyList;
class PropertyPointF;
class PropertyPolygon;
class PropertyPreset;
class PropertyPresetCollection;
class PropertyRect;
class PropertyReference;
class PropertySizeF;
class PropertyString;
class PropertyStringList;
class PropertyStruct;
class PropertyUnsignedInt;
class PropertyUnsignedLongLong;
class PropertyVector3D;

// A walk over a property tree. Each property calls the one overload that names
// its class (accept), and the visitor decides whether and how to descend. The
// structure overloads walk by default: GProject, presets and structs through
// visitStruct, preset collections and lists through visitList. The value
// overloads are abstract here; PropertyVisitorDefault makes them do nothing.
//
// A visit must not add items to or remove items from a list being walked, nor
// move a struct's fields. Exceptions of a visit end the walk and reach the
// caller of accept.
class PropertyVisitor
{
public:
    virtual ~PropertyVisitor();

    virtual void visit(GProject* property);
    virtual void visit(PropertyPreset* property);
    virtual void visit(PropertyPresetCollection* property);
    virtual void visit(PropertyStruct* property);
    virtual void visit(PropertyList* property);
    virtual void visit(PropertyIntList* property) = 0;
    virtual void visit(PropertyStringList* property) = 0;
    virtual void visit(PropertyReference* property) = 0;
    virtual void visit(PropertyByteArray* property) = 0;
    virtual void visit(PropertyRect* property) = 0;
    virtual void visit(PropertyPolygon* property) = 0;
    virtual void visit(PropertyCircle* property) = 0;
    virtual void visit(PropertyFilename* property) = 0;
    virtual void visit(PropertyEnum* property) = 0;
    virtual void visit(PropertyColor* property) = 0;
    virtual void visit(PropertyVector3D* property) = 0;
    virtual void visit(PropertySizeF* property) = 0;
    virtual void visit(PropertyPointF* property) = 0;
    virtual void visit(PropertyDouble* property) = 0;
    virtual void visit(PropertyUnsignedLongLong* property) = 0;
    virtual void visit(PropertyUnsignedInt* property) = 0;
    virtual void visit(PropertyInt* property) = 0;
    virtual void visit(PropertyString* property) = 0;
    virtual void visit(PropertyBool* property) = 0;

    // Lets every field accept this visitor, in field order (computed fields
    // accept nothing).
    virtual void visitStruct(PropertyStruct* property);
    // Lets every item present at the start accept this visitor, in list order.
    virtual void visitList(PropertyList* property);
};
