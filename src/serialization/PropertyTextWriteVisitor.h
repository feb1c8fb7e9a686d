#pragma once

#include "property/PropertyVisitor.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QSet>
#include <QString>

class Property;
class PropertySerializer;
class PropertyStruct;
class PropertyStructStatic;
class PropertyTextSink;
class QPointF;

// Writes a property tree as a document of the "!ptf-" text form. Fields of a
// static struct equal to the same field of its class's registered prototype
// are left out, and so are Transient fields, unless writeEveryField is set or
// FNW_TEXT_NO_OMIT is present in the environment (read once per process).
// The tree is never changed.
//
// Byte arrays go to the serializer as qCompress'ed bytes under their blob
// name, or under a fresh UUID when they have none (not stored back). Numbers
// the reader would refuse are refused here: Error "Cannot save '%1': the
// number %2 is not finite" and "Cannot save '%1': negative value %2 in an int
// list". Those and the errors of the serializer and the property accessors
// pass out of writeDocument, which then returns nothing. One document at a
// time, on the tree's thread.
class PropertyTextWriteVisitor : public PropertyVisitor
{
    Q_DECLARE_TR_FUNCTIONS(PropertyTextWriteVisitor)

public:
    // serializer is not owned; null behaves like the base PropertySerializer.
    PropertyTextWriteVisitor(const QString& baseDirectory, PropertySerializer* serializer, bool writeEveryField);
    ~PropertyTextWriteVisitor() override;

    // The header and root's fields as the root object. appVersion may be empty.
    QByteArray writeDocument(PropertyStruct* root, const QString& documentType, int schema,
                             const QString& appVersion);

    bool omitsDefaults() const { return m_omit; }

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

    // The struct's fields, without an object of their own.
    void visitStruct(PropertyStruct* property) override;
    void visitList(PropertyList* property) override;
    void writeAllFields(PropertyStruct* property);
    void writeFieldsOmittingDefaults(PropertyStructStatic* property, PropertyStructStatic* prototype);

private:
    void writeStructObject(PropertyStruct* property);
    void writeField(const QString& name, Property* field);
    void writeCoordinate(const char* key, double value);
    void writeCoordinate(const char* key, float value);
    void writePointObject(const QPointF& point);
    void checkFinite(double value);

    PropertyTextSink* m_sink = nullptr;
    QDir m_baseDirectory;
    PropertySerializer* m_serializer;
    QString m_pendingTypeName;
    // The struct field being written, for error messages.
    QString m_fieldName;
    bool m_omit;
    QSet<QByteArray> m_warnedClasses;
};
