#pragma once

#include "property/PropertyVisitor.h"
#include "serialization/InternedNames.h"
#include "serialization/StringPool.h"

#include <QCoreApplication>
#include <QDir>
#include <QString>

class Property;
class PropertyFactory;
class PropertyFileSource;

// Fills an existing property tree from the XML property form. Structs look
// their fields up by element name, so the order of elements does not matter,
// elements that name no field are skipped with their subtree, the first of
// repeated elements wins and fields without an element keep their values.
// Lists are the only place where properties are created, through the
// factory; items are added to those already there.
//
// Values go through the raw setters: no undo commands; the caller gathers the
// notifications in a bulk operation. A reference stored inline needs a preset
// from PropertyFactory::createPreset; without one the read fails with Error
// "Cannot create a preset of type '%1'". Failures are Error without file name
// and line (or what the factory and the tree accessors throw) and end the
// read; what was read before stays, so the caller drops the whole tree. One
// read at a time, on the document's thread.
class PropertyFileReadVisitor : public PropertyVisitor
{
    Q_DECLARE_TR_FUNCTIONS(PropertyFileReadVisitor)

public:
    // project resolves references to named presets and must not be null when
    // the document holds one; neither it nor factory is owned.
    PropertyFileReadVisitor(GProject* project, PropertyFactory* factory);

    // Reads the source's current element into property and leaves it.
    // Relative file names are taken from baseDirectory. Equal strings read
    // by one visitor, over all its reads, share one storage.
    void read(PropertyFileSource* source, Property* property, const QString& baseDirectory);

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
    void readStruct(PropertyStruct* property);
    void readList(PropertyList* property);
    double doubleAttribute(const QString& name) const;

    PropertyFileSource* m_source = nullptr;
    GProject* m_project;
    PropertyFactory* m_factory;
    QDir m_baseDirectory;
    InternedNames m_names;
    StringPool m_stringPool;
};
