#pragma once

#include "property/PropertyVisitor.h"

#include <QString>

#include <memory>

class Property;
class PropertyPreset;

// Deep copy of a property subtree within its document. Every struct, list,
// preset and value gets a new counterpart belonging to the project of what it
// copies; copied lists become PropertyList and copied dynamic structs
// PropertyStructDynamic whatever their source class, presets, references and
// values keep theirs, and computed fields are left out. A reference to a named
// preset keeps sharing that very preset; an unnamed one is copied.
//
// Values are not assigned: each copy starts at its type's default and takes
// the source value through its undoable setter, text "copy '<field>'" (the
// field being copied; empty at the root; list items use the list's field), so
// every value off its default leaves a command on the document's undo stack.
// The caller groups the copy into one macro with what it does with it.
//
// Refused, with plain untranslated Errors: a GProject ("cloning complete
// Projects is not allowed"), a preset collection ("cloning
// PropertyPresetCollections is not allowed"), a static struct ("cloning a
// PropertyStructStatic is not supported"); a named preset whose type has no
// collection throws ErrorDoesNotExist from GProject::presetCollection. A
// reference or enum whose value its own guarded setter would refuse throws
// that setter's error. The whole tree is checked before anything is created,
// so a refused copy pushes no command: commands of a partial copy would point
// to deleted properties.
class ClonePropertyVisitor : public PropertyVisitor
{
public:
    // The copy is owned by the caller and attached to nothing.
    static Property* clone(Property* root);

    void visit(GProject* property) override;
    void visit(PropertyPreset* property) override;
    void visit(PropertyPresetCollection* property) override;
    void visit(PropertyStruct* property) override;
    void visit(PropertyList* property) override;
    void visit(PropertyIntList* property) override;
    void visit(PropertyStringList* property) override;
    void visit(PropertyReference* property) override;
    void visit(PropertyByteArray* property) override;
    void visit(PropertyRect* property) override;
    void visit(PropertyPolygon* property) override;
    void visit(PropertyCircle* property) override;
    void visit(PropertyFilename* property) override;
    void visit(PropertyEnum* property) override;
    void visit(PropertyColor* property) override;
    void visit(PropertyVector3D* property) override;
    void visit(PropertySizeF* property) override;
    void visit(PropertyPointF* property) override;
    void visit(PropertyDouble* property) override;
    void visit(PropertyUnsignedLongLong* property) override;
    void visit(PropertyUnsignedInt* property) override;
    void visit(PropertyInt* property) override;
    void visit(PropertyString* property) override;
    void visit(PropertyBool* property) override;

private:
    ClonePropertyVisitor() = default;

    // The first copy becomes the target (the root); later ones go into the
    // target list (raw add) or dynamic struct (under the current name).
    void attach(std::unique_ptr<Property> copy);
    void cloneStructElements(PropertyStruct* source, PropertyStruct* destination);
    std::unique_ptr<PropertyPreset> copyPreset(PropertyPreset* source);
    template <typename P>
    void copyValue(P* source);
    QString undoText() const;

    Property* m_target = nullptr;
    QString m_currentName;
};
