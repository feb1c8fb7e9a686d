#pragma once

#include "property/PropertyVisitor.h"

#include <QCoreApplication>
#include <QDir>
#include <QString>

class Property;
class PropertyFileSink;
class PropertySerializer;

// Writes a property tree in the XML property form into a PropertyFileSink:
// one element per property, named by its place (the field name in a struct,
// itemTagOf in a list), holding the value as text, as attributes or as child
// elements. Computed (non-serializable) fields and items leave no trace.
// Numbers ignore the locale. The tree is never changed.
//
// Byte arrays go to the serializer as qCompress'ed bytes under their blob name,
// or under a fresh UUID when they have none (not stored back), and the element
// refers to that name. Errors of the property accessors and of the serializer
// pass out of write(); so does Error "Cannot save '%1': negative value %2 in an
// int list", since the reader refuses such items. One write at a time, on the
// document's thread.
class PropertyFileWriteVisitor : public PropertyVisitor
{
    Q_DECLARE_TR_FUNCTIONS(PropertyFileWriteVisitor)

public:
    // serializer is not owned; null behaves like the base PropertySerializer.
    PropertyFileWriteVisitor(const QString& baseDirectory, PropertySerializer* serializer);

    // File names are written relative to this directory from now on.
    void setBaseDirectory(const QString& path);

    // Writes property as an element named elementName into sink, which is
    // attached for this call only. A null or non-serializable property
    // writes nothing.
    void write(PropertyFileSink* sink, Property* property, const QString& elementName);
    PropertyFileSink* sink() const { return m_sink; }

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

    void visitList(PropertyList* property) override;

protected:
    // Writes the serializable fields in the struct's own order. A subclass that
    // replaces it writes each field it keeps through writeElement.
    void visitStruct(PropertyStruct* property) override;
    // Opens an element, lets the property write its content, closes it. The
    // one way to write a child, so that errors can name their element.
    void writeElement(const QString& name, Property* property);

private:
    PropertyFileSink* m_sink = nullptr;
    QDir m_baseDirectory;
    PropertySerializer* m_serializer;
    // The element whose content is being written.
    QString m_elementName;
};
