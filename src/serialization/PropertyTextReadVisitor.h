#pragma once

#include "property/PropertyVisitor.h"
#include "serialization/InternedNames.h"
#include "serialization/StringPool.h"

#include <QByteArrayView>
#include <QCoreApplication>
#include <QDir>
#include <QString>

class Property;
class PropertyFactory;
class PropertyList;
class PropertyStruct;
class PropertyTextSource;
class QPointF;

// Fills an existing property tree from a document of the "!ptf-" text form,
// entry by entry from a PropertyTextSource. Fields no entry names keep their
// values; keys a struct does not know are skipped with their values; lists
// get their new items from the factory, appended to those already there.
//
// Values go through the raw setters: no undo commands; the caller gathers the
// notifications in a bulk operation. Faults of the document (a repeated key,
// a malformed number or boolean, a value of the wrong kind, a negative int
// list item) are raised through the source's error(), so they carry the
// position; the factory's and the tree's own errors pass unchanged, and a
// reference stored inline without a preset from the factory is Error "Cannot
// create a preset of type '%1'". What was read before a failure stays, so
// the caller drops the tree. One read at a time, on the tree's thread.
class PropertyTextReadVisitor : public PropertyVisitor
{
    Q_DECLARE_TR_FUNCTIONS(PropertyTextReadVisitor)

public:
    // project resolves references to named presets and must not be null when
    // the document holds one; neither it nor factory is owned.
    PropertyTextReadVisitor(GProject* project, PropertyFactory* factory);

    // Reads the root value of source, which stands after readHeader, into
    // property. Content after the root value is not examined. Relative file
    // names are taken from baseDirectory. Equal strings read by one visitor,
    // over all its reads, share one storage.
    void read(PropertyTextSource* source, Property* property, const QString& baseDirectory);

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

    // A point object at the current entry: "x" and "y", 0 when missing.
    QPointF readPoint();

private:
    void readStruct(PropertyStruct* property);
    void readList(PropertyList* property);
    // Enters the current value after checking that it is an object.
    void enterObject();
    void enterList();
    QByteArrayView scalar();
    // The values of keys, in order, from a fixed-key object; 0 for a missing key.
    template <typename Number, int N>
    void readFixedKeys(const char* const (&keys)[N], Number (&values)[N]);

    PropertyTextSource* m_source = nullptr;
    GProject* m_project;
    PropertyFactory* m_factory;
    QDir m_baseDirectory;
    InternedNames m_names;
    StringPool m_stringPool;
};
