/*
 * Fills an existing property tree from a source that is pulled forward entry by entry. read moves
 * the source onto the root value, and accept then selects the visit overload for the property's
 * type. Each overload finds the source standing on its own value and has to consume just that
 * value, entering and leaving objects and lists in pairs, before the enclosing loop calls next
 * again. Structs and lists recurse through accept, small geometric values share readFixedKeys, and
 * the factory supplies list items, presets, enum elements and blobs. Input errors are reported
 * through the source's error, which the code following each check relies on not to return.
 */
#include "serialization/PropertyTextReadVisitor.h"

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
#include "serialization/PropertyTextSource.h"

#include <QVarLengthArray>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

using Kind = PropertyTextSource::Kind;

// Reverses qCompress. Damaged input comes back from qUncompress as an empty array, not as an
// error.
QByteArray uncompressed(const QByteArray& compressed)
{
    // qUncompress warns about input shorter than its length header; no bytes
    // stored simply mean no bytes.
    return compressed.isEmpty() ? QByteArray() : qUncompress(compressed);
}

// Tells the values that hold entries of their own; the int and string lists skip these whole.
bool isContainer(Kind kind)
{
    return kind == Kind::Object || kind == Kind::List;
}

// Parses in the target's own precision, so 1e39 is accepted for a double but refused for a float,
// whose range it exceeds. The finite test is needed because Qt parses "inf" and "nan"
// successfully. On failure the value has already been overwritten, so callers must not use it.
template <typename Number>
bool convert(QByteArrayView text, Number& value)
{
    bool ok = false;
    if constexpr (std::is_same_v<Number, float>) {
        value = text.toFloat(&ok);
        return ok && std::isfinite(value);
    } else {
        value = text.toDouble(&ok);
        return ok && std::isfinite(value);
    }
}

} // namespace

PropertyTextReadVisitor::PropertyTextReadVisitor(GProject* project, PropertyFactory* factory)
    : m_project(project)
    , m_factory(factory)
{
}

void PropertyTextReadVisitor::read(PropertyTextSource* source, Property* property, const QString& baseDirectory)
{
    // Detaches the source however read ends, also when an Error passes through.
    struct Detach {
        PropertyTextSource*& source;
        ~Detach() { source = nullptr; }
    } detach{m_source};
    m_source = source;
    m_baseDirectory = QDir(baseDirectory);
    // The source starts in front of the root value. This step puts it on that value, the position
    // the visit overloads expect and the loops below establish for nested values.
    m_source->next();
    property->accept(this);
}

void PropertyTextReadVisitor::enterObject()
{
    // Entering anything else would read the following entries as if they
    // belonged to this value.
    if (m_source->kind() != Kind::Object)
        m_source->error(tr("expected an object"));
    m_source->enter();
}

void PropertyTextReadVisitor::enterList()
{
    if (m_source->kind() != Kind::List)
        m_source->error(tr("expected a list"));
    m_source->enter();
}

// Refuses objects, lists and keys without a value. The result is a view and not a copy, so callers
// convert it before they move the source on.
QByteArrayView PropertyTextReadVisitor::scalar()
{
    if (m_source->kind() != Kind::Scalar)
        m_source->error(tr("expected a scalar value"));
    return m_source->value();
}

void PropertyTextReadVisitor::visit(GProject* property)
{
    readStruct(property);
}

void PropertyTextReadVisitor::visit(PropertyPreset* property)
{
    readStruct(property);
}

void PropertyTextReadVisitor::visit(PropertyStruct* property)
{
    readStruct(property);
}

void PropertyTextReadVisitor::visit(PropertyPresetCollection* property)
{
    readList(property);
}

void PropertyTextReadVisitor::visit(PropertyList* property)
{
    readList(property);
}

// Entries may come in any order. Keys that match no serializable field are skipped together with
// everything inside them, and a field the input does not mention keeps the value it had. Only
// matched fields are checked for duplicates: an unknown key may occur twice.
void PropertyTextReadVisitor::readStruct(PropertyStruct* property)
{
    enterObject();
    // Keys are compared as interned names, not made into strings: a project
    // file repeats the same few dozen for every ID.
    QVarLengthArray<int, 16> seen;
    while (m_source->next()) {
        const QByteArrayView key = m_source->key();
        const int name = m_names.idOf(key);
        Property* field = m_names.findField(property, name);
        if (!field || !field->isSerializable()) {
            m_source->skipValue();
            continue;
        }
        // A linear search is enough for the few keys of one struct, and the array needs no heap
        // memory up to 16 of them. The check precedes accept, so a repeated key is reported before
        // its second value is read.
        if (std::find(seen.cbegin(), seen.cend(), name) != seen.cend())
            m_source->error(tr("duplicate key '%1'").arg(excerpt(QString::fromUtf8(key))));
        seen.append(name);
        field->accept(this);
    }
    m_source->leave();
}

// Adds the entries to what the list already holds; nothing here empties it first.
void PropertyTextReadVisitor::readList(PropertyList* property)
{
    enterList();
    while (m_source->next()) {
        QByteArrayView typeName;
        if (m_source->kind() == Kind::Object)
            typeName = m_source->typeName();
        // An object may name its own type, which then decides what the factory creates; scalars,
        // lists and objects without a type name use the list's default tag.
        const QString& tag = typeName.isEmpty() ? property->itemTag() : m_names.name(m_names.idOf(typeName));
        // The item is read completely before it joins the list. If reading it throws, the
        // unique_ptr deletes it and the list never sees a half-read item.
        std::unique_ptr<Property> item(m_factory->createListElement(tag, property));
        item->accept(this);
        // Held by a shared pointer before the add, so a refused add still
        // deletes it exactly once.
        property->add(QSharedPointer<Property>(item.release()));
    }
    m_source->leave();
}

// Reads an object of numbers into values, where values[i] belongs to keys[i]. Both arrays share N,
// so a mismatch in length does not compile. A missing key gives 0: for keys x and y, an object
// holding only y = 5 yields {0, 5}. Unknown keys are skipped, duplicates and malformed numbers are
// errors.
template <typename Number, int N>
void PropertyTextReadVisitor::readFixedKeys(const char* const (&keys)[N], Number (&values)[N])
{
    enterObject();
    bool seen[N] = {};
    // Callers pass uninitialised arrays, so this is what defines the value of a missing key.
    for (int i = 0; i < N; ++i)
        values[i] = 0;
    while (m_source->next()) {
        const QByteArrayView key = m_source->key();
        int index = -1;
        for (int i = 0; i < N && index < 0; ++i) {
            if (key == QByteArrayView(keys[i]))
                index = i;
        }
        if (index < 0) {
            m_source->skipValue();
            continue;
        }
        if (seen[index])
            m_source->error(tr("duplicate key '%1'").arg(excerpt(QString::fromUtf8(key))));
        seen[index] = true;
        const QByteArrayView text = scalar();
        if (!convert(text, values[index]))
            m_source->error(tr("malformed number '%1'").arg(excerpt(QString::fromUtf8(text))));
    }
    m_source->leave();
}

// Shared by single points and the entries of a polygon; the source must stand on the object, not
// inside it.
QPointF PropertyTextReadVisitor::readPoint()
{
    static const char* const keys[] = {"x", "y"};
    double v[2];
    readFixedKeys(keys, v);
    return QPointF(v[0], v[1]);
}

void PropertyTextReadVisitor::visit(PropertyPointF* property)
{
    property->setValue(readPoint());
}

void PropertyTextReadVisitor::visit(PropertySizeF* property)
{
    static const char* const keys[] = {"w", "h"};
    double v[2];
    readFixedKeys(keys, v);
    property->setValue(QSizeF(v[0], v[1]));
}

void PropertyTextReadVisitor::visit(PropertyRect* property)
{
    // The order here fixes the meaning of each index: v[2] is the width because "width" is the
    // third key. Both have to change together.
    static const char* const keys[] = {"x", "y", "width", "height"};
    double v[4];
    readFixedKeys(keys, v);
    property->setValue(QRectF(v[0], v[1], v[2], v[3]));
}

void PropertyTextReadVisitor::visit(PropertyCircle* property)
{
    static const char* const keys[] = {"x", "y", "radius"};
    double v[3];
    readFixedKeys(keys, v);
    property->setValue(GCircle(QPointF(v[0], v[1]), v[2]));
}

void PropertyTextReadVisitor::visit(PropertyVector3D* property)
{
    static const char* const keys[] = {"x", "y", "z"};
    // A float array makes readFixedKeys parse as float, the component type of QVector3D, so a
    // number too large for it is refused rather than becoming infinite.
    float v[3];
    readFixedKeys(keys, v);
    property->setValue(QVector3D(v[0], v[1], v[2]));
}

// Points are collected first and set in one go, so an error in any of them leaves the property's
// former polygon in place. Each entry has to be an object, as readPoint enters it.
void PropertyTextReadVisitor::visit(PropertyPolygon* property)
{
    enterList();
    GPolygonF points;
    while (m_source->next())
        points.append(readPoint());
    m_source->leave();
    property->setValue(points);
}

// Nested objects and lists are skipped, but a bad number is an error: "1.5" and "2147483648"
// (beyond int) are malformed, "-1" is refused as negative. The property is set only after the
// whole list was read.
void PropertyTextReadVisitor::visit(PropertyIntList* property)
{
    enterList();
    QList<int> values;
    while (m_source->next()) {
        if (isContainer(m_source->kind())) {
            m_source->skipValue();
            continue;
        }
        const QByteArrayView text = m_source->value();
        bool ok = false;
        const int value = text.toInt(&ok, 10);
        if (!ok)
            m_source->error(tr("malformed number '%1'").arg(excerpt(QString::fromUtf8(text))));
        if (value < 0)
            m_source->error(tr("negative id '%1' in int list").arg(excerpt(QString::fromUtf8(text))));
        values.append(value);
    }
    m_source->leave();
    property->setValue(values);
}

// Skipped containers leave no gap: "a", an object and "b" give a list of two strings.
void PropertyTextReadVisitor::visit(PropertyStringList* property)
{
    enterList();
    QList<QString> values;
    while (m_source->next()) {
        if (isContainer(m_source->kind()))
            m_source->skipValue();
        else
            values.append(m_stringPool.fromUtf8(m_source->value()));
    }
    m_source->leave();
    property->setValue(values);
}

// Accepts two forms. An object with a type name holds the preset's fields inline; an object
// without one holds the keys type and name, which refer to a preset of the project.
void PropertyTextReadVisitor::visit(PropertyReference* property)
{
    if (m_source->kind() != Kind::Object)
        m_source->error(tr("expected an object"));
    const QString typeName = QString::fromUtf8(m_source->typeName());
    if (!typeName.isEmpty()) {
        QSharedPointer<PropertyPreset> preset(m_factory->createPreset(typeName));
        if (!preset)
            throw Error(tr("Cannot create a preset of type '%1'").arg(excerpt(typeName)));
        // readStruct enters and leaves the object itself, so the source must not have been entered
        // yet, and this branch has to return before the enter below. The reference is set only
        // once the fields were read; if that throws, the shared pointer frees the new preset.
        readStruct(preset->data());
        property->setValue(preset);
        return;
    }
    m_source->enter();
    // Index 0 is the type, index 1 the name. A key that is missing leaves its string empty, and
    // the lookup at the end is made with that.
    QString names[2];
    bool seen[2] = {};
    while (m_source->next()) {
        const QByteArrayView key = m_source->key();
        const int index = key == QByteArrayView("type") ? 0 : key == QByteArrayView("name") ? 1 : -1;
        if (index < 0) {
            m_source->skipValue();
            continue;
        }
        if (seen[index])
            m_source->error(tr("duplicate key '%1'").arg(excerpt(QString::fromUtf8(key))));
        seen[index] = true;
        names[index] = QString::fromUtf8(scalar());
    }
    m_source->leave();
    property->setValue(m_project->presetCollection(names[0])->preset(names[1]));
}

// Accepts two forms: an object whose datafile key names a blob to load through the factory, or a
// scalar with the compressed bytes in base64. An object without a datafile, or with an empty one,
// leaves the property as it was, whereas an empty scalar sets it to no bytes.
void PropertyTextReadVisitor::visit(PropertyByteArray* property)
{
    if (m_source->kind() == Kind::Object) {
        m_source->enter();
        QString blobName;
        bool seen = false;
        while (m_source->next()) {
            if (m_source->key() != QByteArrayView("datafile")) {
                m_source->skipValue();
                continue;
            }
            if (seen)
                m_source->error(tr("duplicate key '%1'").arg(QStringLiteral("datafile")));
            seen = true;
            blobName = QString::fromUtf8(scalar());
        }
        m_source->leave();
        if (!blobName.isEmpty()) {
            property->setValue(uncompressed(m_factory->loadBinaryLargeObject(blobName)));
            // Keeping the name lets a later save by PropertyFileWriteVisitor store the bytes under
            // it again instead of under a fresh UUID.
            property->setBlobName(blobName);
        }
        return;
    }
    property->setValue(uncompressed(QByteArray::fromBase64(scalar().toByteArray())));
}

// With base directory /p/a, the text "../b/c.png" becomes /p/b/c.png; an absolute path is only
// cleaned. Empty text needs its own branch, because resolving it would give the base directory
// instead of no file.
void PropertyTextReadVisitor::visit(PropertyFilename* property)
{
    const QString text = QString::fromUtf8(scalar());
    if (text.isEmpty())
        property->setValue(GFileName());
    else
        property->setValue(GFileName(QDir::cleanPath(m_baseDirectory.absoluteFilePath(text))));
}

void PropertyTextReadVisitor::visit(PropertyEnum* property)
{
    property->setValue(m_factory->enumElement(property->description(), QString::fromUtf8(scalar())));
}

// Text that QColor does not recognise gives an invalid colour, not an error.
void PropertyTextReadVisitor::visit(PropertyColor* property)
{
    property->setValue(QColor(QString::fromUtf8(scalar())));
}

void PropertyTextReadVisitor::visit(PropertyDouble* property)
{
    const QByteArrayView text = scalar();
    double value = 0;
    if (!convert(text, value))
        m_source->error(tr("malformed number '%1'").arg(excerpt(QString::fromUtf8(text))));
    property->setValue(value);
}

void PropertyTextReadVisitor::visit(PropertyUnsignedLongLong* property)
{
    const QByteArrayView text = scalar();
    bool ok = false;
    // Base 10 is fixed, so "010" is ten and not octal. Parsing in the property's own type makes a
    // number beyond its range fail instead of wrapping round; the uint and int variants below work
    // the same way.
    const qulonglong value = text.toULongLong(&ok, 10);
    if (!ok)
        m_source->error(tr("malformed number '%1'").arg(excerpt(QString::fromUtf8(text))));
    property->setValue(value);
}

void PropertyTextReadVisitor::visit(PropertyUnsignedInt* property)
{
    const QByteArrayView text = scalar();
    bool ok = false;
    const uint value = text.toUInt(&ok, 10);
    if (!ok)
        m_source->error(tr("malformed number '%1'").arg(excerpt(QString::fromUtf8(text))));
    property->setValue(value);
}

void PropertyTextReadVisitor::visit(PropertyInt* property)
{
    const QByteArrayView text = scalar();
    bool ok = false;
    const int value = text.toInt(&ok, 10);
    if (!ok)
        m_source->error(tr("malformed number '%1'").arg(excerpt(QString::fromUtf8(text))));
    property->setValue(value);
}

void PropertyTextReadVisitor::visit(PropertyString* property)
{
    property->setValue(m_stringPool.fromUtf8(scalar()));
}

void PropertyTextReadVisitor::visit(PropertyBool* property)
{
    // A key without a value counts as true. This has to be tested before scalar, which refuses
    // that kind. Otherwise only the exact lower-case words are accepted, so "True" and "1" are
    // errors.
    if (m_source->kind() == Kind::KeyOnly) {
        property->setValue(true);
        return;
    }
    const QByteArrayView text = scalar();
    if (text == QByteArrayView("true"))
        property->setValue(true);
    else if (text == QByteArrayView("false"))
        property->setValue(false);
    else
        m_source->error(tr("malformed boolean '%1'").arg(excerpt(QString::fromUtf8(text))));
}
