/*
 * Walks the elements of a PropertyFileSource and the property tree side by side and stores the
 * values it finds. read() starts with accept(), which picks the visit() for the property's type;
 * readStruct() and readList() call accept() on fields and items in turn, so the recursion follows
 * the nesting of the elements. Each visit() has to use up the element that is current when it
 * starts, by readText(), by leaveElement() or by looping until enterNextChild() returns false.
 * Otherwise the caller's loop would go on inside the wrong element. The name table and the string
 * pool stay filled from one read to the next.
 */
#include "serialization/PropertyFileReadVisitor.h"

#include "core/Error.h"
#include "core/StringTools.h"
#include "property/GProject.h"
#include "property/PropertyByteArray.h"
#include "property/PropertyEnum.h"
#include "property/PropertyList.h"
#include "property/PropertyPreset.h"
#include "property/PropertyPresetCollection.h"
#include "property/PropertyReference.h"
#include "property/PropertyStruct.h"
#include "property/PropertyValues.h"
#include "serialization/PropertyFactory.h"
#include "serialization/PropertyFileSource.h"

#include <QVarLengthArray>

#include <algorithm>
#include <memory>

namespace {

// Takes data in the qCompress() format. Input that qUncompress() cannot decode yields an empty
// array as well, not an Error.
QByteArray uncompressed(const QByteArray& compressed)
{
    // qUncompress warns about input shorter than its length header; no bytes
    // stored simply mean no bytes.
    return compressed.isEmpty() ? QByteArray() : qUncompress(compressed);
}

} // namespace

PropertyFileReadVisitor::PropertyFileReadVisitor(GProject* project, PropertyFactory* factory)
    : m_project(project)
    , m_factory(factory)
{
}

void PropertyFileReadVisitor::read(PropertyFileSource* source, Property* property, const QString& baseDirectory)
{
    // Clears m_source on return and on an exception alike, so the visitor keeps no pointer to a
    // source that the caller may destroy after the read. It refers to the member itself, not to a
    // copy of the pointer.
    struct Detach {
        PropertyFileSource*& source;
        ~Detach() { source = nullptr; }
    } detach{m_source};
    m_source = source;
    m_baseDirectory = QDir(baseDirectory);
    property->accept(this);
}

void PropertyFileReadVisitor::visit(GProject* property)
{
    readStruct(property);
}

void PropertyFileReadVisitor::visit(PropertyPreset* property)
{
    readStruct(property);
}

void PropertyFileReadVisitor::visit(PropertyPresetCollection* property)
{
    readList(property);
}

void PropertyFileReadVisitor::visit(PropertyStruct* property)
{
    readStruct(property);
}

void PropertyFileReadVisitor::visit(PropertyList* property)
{
    readList(property);
}

// Repeats are recognised by the field's address, not by the element's name: with children a, b, a
// the second a finds its field in seen and is skipped.
void PropertyFileReadVisitor::readStruct(PropertyStruct* property)
{
    // The fields read so far: a struct has a handful, and a project file
    // holds a struct per ID and language, so no set is built for each.
    QVarLengthArray<const Property*, 16> seen;
    while (m_source->enterNextChild()) {
        // The source hands out one copy of each tag name, so this is a
        // comparison of interned names rather than a hash of the text.
        Property* field = m_names.findField(property, m_names.idOf(m_source->tagName()));
        // A computed field accepts no visitor, so it would never leave its
        // element; it is not stored anyway.
        if (!field || !field->isSerializable() || std::find(seen.cbegin(), seen.cend(), field) != seen.cend()) {
            // Skips the whole subtree; without this the next enterNextChild() would go down into
            // the refused element and take its children for fields of this struct.
            m_source->leaveElement();
            continue;
        }
        seen.append(field);
        field->accept(this);
    }
}

// Each child passes up to three stages: the factory may refuse its tag, may take it as a flat item
// without a property being made, or has it created, read and added. Only the last stage runs
// inside the try block, so Errors from the first two pass on without the list's name.
void PropertyFileReadVisitor::readList(PropertyList* property)
{
    PropertyFileSource::FlatFields fields;
    while (m_source->enterNextChild()) {
        // tag refers into m_names, which nested reads may enlarge and so move. It must not be used
        // after the accept() below.
        const QString& tag = m_names.name(m_names.idOf(m_source->tagName()));
        if (!m_factory->acceptsListElement(tag)) {
            m_source->leaveElement();
            continue;
        }
        // The order matters: the element is peeked at only for tags the factory wants, and fields
        // is passed on only after a successful peek. Peeking does not use up the element, so one
        // that is refused here is still read in full below.
        if (m_factory->takesFlatElements(tag) && m_source->peekFlatElement(fields)
            && m_factory->keepsAsideFlat(property, fields)) {
            m_source->leaveFlatElement();
            continue;
        }
        // Every enclosing list adds its own message around the cause: an error in list B inside
        // list A reads as A's failure with B's in parentheses, and the cause innermost.
        try {
            std::unique_ptr<Property> item(m_factory->createListElement(tag, property));
            item->accept(this);
            if (m_factory->keepsAside(property, item))
                continue;
            // Held by a shared pointer before the add, so a refused add still
            // deletes it exactly once.
            property->add(QSharedPointer<Property>(item.release()));
        } catch (const Error& error) {
            throw Error(tr("Failed to read list '%1' from XML!\n(%2)").arg(property->itemTag(), error.toString()));
        }
    }
}

// Accepts decimal integers from 0 to 2147483647; an empty text, -1 or 2147483648 throws. The
// values are collected first and set at the end, so a failed read leaves the old list in place,
// and an element without int children sets an empty one.
void PropertyFileReadVisitor::visit(PropertyIntList* property)
{
    QList<int> values;
    while (m_source->enterNextChild()) {
        if (m_source->tagName() != QLatin1String("int")) {
            m_source->leaveElement();
            continue;
        }
        const QString text = m_source->readText();
        bool ok = false;
        const int value = text.toInt(&ok, 10);
        if (!ok || value < 0)
            throw Error(tr("Invalid integer '%1' in int list").arg(excerpt(text)));
        values.append(value);
    }
    property->setValue(values);
}

// Replaces the whole value, unlike readList(), which adds to the items already there.
void PropertyFileReadVisitor::visit(PropertyStringList* property)
{
    QList<QString> values;
    while (m_source->enterNextChild()) {
        if (m_source->tagName() == QLatin1String("string"))
            values.append(m_source->readText());
        else
            m_source->leaveElement();
    }
    property->setValue(values);
}

// A non-empty name attribute refers to a preset of the project, looked up in the collection for
// type. Without a name the element itself holds the preset's data, and a new anonymous preset is
// made for it.
void PropertyFileReadVisitor::visit(PropertyReference* property)
{
    const QString type = m_source->attribute(QStringLiteral("type"));
    const QString name = m_source->attribute(QStringLiteral("name"));
    if (!name.isEmpty()) {
        property->setValue(m_project->presetCollection(type)->preset(name));
        m_source->leaveElement();
        return;
    }
    QSharedPointer<PropertyPreset> preset(m_factory->createPreset(type));
    if (!preset)
        throw Error(tr("Cannot create a preset of type '%1'").arg(excerpt(type)));
    // The preset is filled before the property gets it. If this throws, the property keeps its old
    // value and the shared pointer deletes the new preset.
    readStruct(preset->data());
    property->setValue(preset);
}

// The bytes come either from a blob named by the datafile attribute or from Base64 text in the
// element; both are stored compressed.
void PropertyFileReadVisitor::visit(PropertyByteArray* property)
{
    if (m_source->hasAttribute(QStringLiteral("datafile"))) {
        const QString blobName = m_source->attribute(QStringLiteral("datafile"));
        // An empty datafile name changes neither the value nor the blob name, and the element's
        // text is not read in its place.
        if (!blobName.isEmpty()) {
            property->setValue(uncompressed(m_factory->loadBinaryLargeObject(blobName)));
            property->setBlobName(blobName);
        }
        m_source->leaveElement();
        return;
    }
    property->setValue(uncompressed(QByteArray::fromBase64(m_source->readText().toLatin1())));
}

// Text that is not a number gives 0.0 rather than an Error, unlike in visit(PropertyDouble*). The
// decimal separator is a point whatever the user's locale.
double PropertyFileReadVisitor::doubleAttribute(const QString& name) const
{
    return m_source->attribute(name).toDouble();
}

void PropertyFileReadVisitor::visit(PropertyRect* property)
{
    property->setValue(QRectF(doubleAttribute(QStringLiteral("x")), doubleAttribute(QStringLiteral("y")),
                              doubleAttribute(QStringLiteral("width")), doubleAttribute(QStringLiteral("height"))));
    m_source->leaveElement();
}

void PropertyFileReadVisitor::visit(PropertyPolygon* property)
{
    GPolygonF points;
    while (m_source->enterNextChild()) {
        if (m_source->tagName() == QLatin1String("point"))
            points.append(QPointF(doubleAttribute(QStringLiteral("x")), doubleAttribute(QStringLiteral("y"))));
        // Needed for points as well as for unknown elements, because reading attributes does not
        // leave an element.
        m_source->leaveElement();
    }
    property->setValue(points);
}

void PropertyFileReadVisitor::visit(PropertyCircle* property)
{
    property->setValue(GCircle(QPointF(doubleAttribute(QStringLiteral("x")), doubleAttribute(QStringLiteral("y"))),
                               doubleAttribute(QStringLiteral("radius"))));
    m_source->leaveElement();
}

void PropertyFileReadVisitor::visit(PropertyFilename* property)
{
    // With base directory /p/a the text ../b.txt becomes /p/a/../b.txt and then /p/b.txt; an
    // absolute path ignores the base. Empty text is handled apart because absoluteFilePath() would
    // turn it into the base directory itself.
    const QString text = m_source->readText();
    if (text.isEmpty())
        property->setValue(GFileName());
    else
        property->setValue(GFileName(QDir::cleanPath(m_baseDirectory.absoluteFilePath(text))));
}

void PropertyFileReadVisitor::visit(PropertyEnum* property)
{
    // The same key may stand for different elements in different enumerations, so the property's
    // own description goes along with it.
    const QString key = m_source->readText();
    property->setValue(m_factory->enumElement(property->description(), key));
}

void PropertyFileReadVisitor::visit(PropertyColor* property)
{
    property->setValue(QColor(m_source->readText()));
}

void PropertyFileReadVisitor::visit(PropertyVector3D* property)
{
    property->setValue(QVector3D(m_source->attribute(QStringLiteral("x")).toFloat(),
                                 m_source->attribute(QStringLiteral("y")).toFloat(),
                                 m_source->attribute(QStringLiteral("z")).toFloat()));
    m_source->leaveElement();
}

void PropertyFileReadVisitor::visit(PropertySizeF* property)
{
    property->setValue(QSizeF(doubleAttribute(QStringLiteral("w")), doubleAttribute(QStringLiteral("h"))));
    m_source->leaveElement();
}

void PropertyFileReadVisitor::visit(PropertyPointF* property)
{
    property->setValue(QPointF(doubleAttribute(QStringLiteral("x")), doubleAttribute(QStringLiteral("y"))));
    m_source->leaveElement();
}

void PropertyFileReadVisitor::visit(PropertyDouble* property)
{
    const QString text = m_source->readText().trimmed();
    bool ok = false;
    const double value = text.toDouble(&ok);
    if (!ok)
        throw Error(tr("Invalid number '%1'").arg(excerpt(text)));
    property->setValue(value);
}

void PropertyFileReadVisitor::visit(PropertyUnsignedLongLong* property)
{
    const QString text = m_source->readText().trimmed();
    bool ok = false;
    // Base 10 is given explicitly, so 010 is ten and 0x10 is an error. Empty text and values too
    // large for the type clear ok and throw too; the two integer readers below work alike.
    const qulonglong value = text.toULongLong(&ok, 10);
    if (!ok)
        throw Error(tr("Invalid unsigned integer '%1'").arg(excerpt(text)));
    property->setValue(value);
}

void PropertyFileReadVisitor::visit(PropertyUnsignedInt* property)
{
    const QString text = m_source->readText().trimmed();
    bool ok = false;
    const uint value = text.toUInt(&ok, 10);
    if (!ok)
        throw Error(tr("Invalid unsigned integer '%1'").arg(excerpt(text)));
    property->setValue(value);
}

void PropertyFileReadVisitor::visit(PropertyInt* property)
{
    const QString text = m_source->readText().trimmed();
    bool ok = false;
    const int value = text.toInt(&ok, 10);
    if (!ok)
        throw Error(tr("Invalid integer '%1'").arg(excerpt(text)));
    property->setValue(value);
}

void PropertyFileReadVisitor::visit(PropertyString* property)
{
    // Project files repeat the same language codes and flags thousands of
    // times; one shared copy each keeps a large tree small.
    property->setValue(m_source->readPooledText(m_stringPool));
}

void PropertyFileReadVisitor::visit(PropertyBool* property)
{
    // Only the lower-case word true, with or without blanks around it, gives true. Anything else,
    // such as True, 1 or empty text, gives false without an Error.
    property->setValue(m_source->readText().trimmed() == QLatin1String("true"));
}
