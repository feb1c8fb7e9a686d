/*
 * Writes a property tree as a text document by walking it: visitStruct and visitList send fields
 * and items to accept(), which comes back to the visit overload for the type, and that puts the
 * value into the sink. Fields equal to those of a struct's prototype are left out unless omission
 * is off. The walk shares the sink, set just while writeDocument runs, the current field's name
 * for error messages, and a type name waiting for the next object. Negative int list items and
 * numbers that are not finite throw, and the text written so far is lost.
 */
#include "serialization/PropertyTextWriteVisitor.h"

#include "core/DemangledTypeName.h"
#include "core/Error.h"
#include "core/GLogStream.h"
#include "property/GProject.h"
#include "property/PropertyByteArray.h"
#include "property/PropertyDescriptionPreset.h"
#include "property/PropertyDescriptionReference.h"
#include "property/PropertyEnum.h"
#include "property/PropertyList.h"
#include "property/PropertyPreset.h"
#include "property/PropertyPresetCollection.h"
#include "property/PropertyReference.h"
#include "property/PropertyStruct.h"
#include "property/PropertyStructSchema.h"
#include "property/PropertyStructStatic.h"
#include "property/PropertyValues.h"
#include "serialization/PropertySerializer.h"
#include "serialization/PropertyTextSink.h"

#include <QLocale>
#include <QUuid>

#include <cmath>
#include <mutex>
#include <typeinfo>

namespace {

// Looked up once per process, so later changes of the environment have no effect. An empty value
// counts as set.
bool noOmitFromEnvironment()
{
    static const bool present = qEnvironmentVariableIsSet("FNW_TEXT_NO_OMIT");
    return present;
}

PropertyTextSink::Layout layoutFor(const PropertyStruct* property)
{
    // Decided by every field name, written or not, so a struct keeps its
    // shape however many fields omission leaves.
    return property->names().size() > 1 ? PropertyTextSink::Layout::MultiLine : PropertyTextSink::Layout::Inline;
}

} // namespace

// Omission needs both the caller's consent and the variable unset. The notice comes once per
// process, and not when the caller asked for every field anyway.
PropertyTextWriteVisitor::PropertyTextWriteVisitor(const QString& baseDirectory, PropertySerializer* serializer,
                                                   bool writeEveryField)
    : m_baseDirectory(baseDirectory)
    , m_serializer(serializer)
    , m_omit(!writeEveryField && !noOmitFromEnvironment())
{
    if (!writeEveryField && noOmitFromEnvironment()) {
        static std::once_flag noticeGiven;
        std::call_once(noticeGiven, [] {
            G_LOG_CAT(GLogLevels::Info, "PropertyTextWriteVisitor")
                << QStringLiteral("PropertyTextWriteVisitor: FNW_TEXT_NO_OMIT is set (presence counts, any value — "
                                  "unset to re-enable omission); writing every field explicitly")
                       .toUtf8();
        });
    }
}

PropertyTextWriteVisitor::~PropertyTextWriteVisitor() = default;

QByteArray PropertyTextWriteVisitor::writeDocument(PropertyStruct* root, const QString& documentType, int schema,
                                                   const QString& appVersion)
{
    QByteArray output;
    PropertyTextSink sink(&output);
    // The sink lives in this call's frame, so the guard clears m_sink on return and on a throw
    // alike.
    struct Detach {
        PropertyTextSink*& sink;
        ~Detach() { sink = nullptr; }
    } detach{m_sink};
    m_sink = &sink;
    // These can be left over when an earlier write threw, since writeField restores the field name
    // only on a normal return.
    m_pendingTypeName.clear();
    m_fieldName.clear();
    sink.writeHeader(documentType, 1, schema, appVersion);
    sink.beginRootObject();
    // beginRootObject has opened the brace already; writeStructObject would add a second one.
    visitStruct(root);
    sink.endRootObject();
    return output;
}

// The tag set by visitList belongs to this object alone, so it is taken and cleared before the
// fields are visited. A struct in a field has none and gets a plain brace.
void PropertyTextWriteVisitor::writeStructObject(PropertyStruct* property)
{
    const QString typeName = m_pendingTypeName;
    m_pendingTypeName.clear();
    m_sink->beginObject(layoutFor(property), typeName);
    visitStruct(property);
    m_sink->endObject();
}

void PropertyTextWriteVisitor::visit(GProject* property)
{
    writeStructObject(property);
}

void PropertyTextWriteVisitor::visit(PropertyPreset* property)
{
    writeStructObject(property);
}

void PropertyTextWriteVisitor::visit(PropertyStruct* property)
{
    writeStructObject(property);
}

void PropertyTextWriteVisitor::visit(PropertyPresetCollection* property)
{
    // The cast picks the list overload; without it the call would come back here.
    visit(static_cast<PropertyList*>(property));
}

void PropertyTextWriteVisitor::visit(PropertyList* property)
{
    m_sink->beginList(PropertyTextSink::Layout::MultiLine);
    visitList(property);
    m_sink->endList();
}

void PropertyTextWriteVisitor::visitStruct(PropertyStruct* property)
{
    auto* staticStruct = dynamic_cast<PropertyStructStatic*>(property);
    PropertyStructStatic* prototype = staticStruct && m_omit ? staticStruct->prototype() : nullptr;
    if (prototype)
        writeFieldsOmittingDefaults(staticStruct, prototype);
    else
        writeAllFields(property);
}

void PropertyTextWriteVisitor::writeField(const QString& name, Property* field)
{
    m_sink->writeKey(name);
    // A list item that is no plain struct, a reference for example, can leave its tag unused;
    // cleared here, it cannot land on a struct among the reference's fields.
    m_pendingTypeName.clear();
    const QString outerField = m_fieldName;
    m_fieldName = name;
    field->accept(this);
    m_fieldName = outerField;
}

void PropertyTextWriteVisitor::writeAllFields(PropertyStruct* property)
{
    property->forEachElement([this](const QString& name, Property* field) {
        if (field->isSerializable())
            writeField(name, field);
    });
}

// A field left out keeps, on reading, the value the target tree already has, so that tree must
// start with the prototype's values.
void PropertyTextWriteVisitor::writeFieldsOmittingDefaults(PropertyStructStatic* property,
                                                           PropertyStructStatic* prototype)
{
    const PropertyStructSchema* schema = property->schema();
    // The accessors are applied to the prototype as well, so both must share the very same schema
    // object. Otherwise each serializable field is written, and the warning comes once per class
    // for this visitor.
    if (prototype->schema() != schema) {
        const QByteArray className = demangledTypeName(typeid(*property)).toUtf8();
        if (!m_warnedClasses.contains(className)) {
            m_warnedClasses.insert(className);
            G_LOG_CAT(GLogLevels::Warning, "PropertyTextWriteVisitor")
                << QStringLiteral("PropertyTextWriteVisitor: schema/prototype mismatch (%1) — omission disabled for "
                                  "this struct (register a prototype for the derived type)")
                       .arg(QString::fromUtf8(className))
                       .toUtf8();
        }
        writeAllFields(property);
        return;
    }
    for (const PropertyStructSchema::Entry& entry : schema->entries()) {
        Property* field = entry.accessor(property);
        if (!field->isSerializable() || entry.flags.testFlag(PropertyFieldFlag::Transient))
            continue;
        // A field that cannot be compared is written even when it may equal the default.
        if (field->canCompareValue() && field->valueEquals(*entry.accessor(prototype)))
            continue;
        writeField(entry.name, field);
    }
}

// An item that is not serializable gets no beginItem and leaves no gap: with the second of three
// skipped, the third stands second in the file.
void PropertyTextWriteVisitor::visitList(PropertyList* property)
{
    for (int i = 0; i < property->count(); ++i) {
        Property* item = property->at(i);
        if (!item->isSerializable())
            continue;
        m_sink->beginItem();
        m_pendingTypeName = property->itemTagOf(item);
        item->accept(this);
    }
    m_pendingTypeName.clear();
}

void PropertyTextWriteVisitor::visit(PropertyIntList* property)
{
    // The values are checked before the list is opened. The result stays on one line: 1, 2, 3
    // become "[1 2 3]".
    const QList<int> values = property->value();
    for (int value : values) {
        // The reader refuses negative items; a file holding one would not open.
        if (value < 0)
            throw Error(tr("Cannot save '%1': negative value %2 in an int list").arg(m_fieldName, QString::number(value)));
    }
    m_sink->beginList(PropertyTextSink::Layout::Inline);
    for (int value : values) {
        m_sink->beginItem();
        m_sink->writeRaw(QString::number(value));
    }
    m_sink->endList();
}

// An empty string is written as a pair of quotes, so it still counts as an item: a, an empty
// string and b c give [a "" "b c"].
void PropertyTextWriteVisitor::visit(PropertyStringList* property)
{
    const QList<QString> values = property->value();
    m_sink->beginList(PropertyTextSink::Layout::Inline);
    for (const QString& value : values) {
        m_sink->beginItem();
        m_sink->writeString(value);
    }
    m_sink->endList();
}

void PropertyTextWriteVisitor::visit(PropertyReference* property)
{
    const QString typeName = property->description()->presetDescription()->typeName();
    const QSharedPointer<PropertyPreset> preset = property->value();
    // A named preset is stored by type and name, without its data, and must be found by them on
    // reading. One without a name has its data written in place, the type name following the
    // brace.
    if (preset->hasName()) {
        m_sink->beginObject(PropertyTextSink::Layout::MultiLine);
        m_sink->writeKey(QStringLiteral("type"));
        m_sink->writeString(typeName);
        m_sink->writeKey(QStringLiteral("name"));
        m_sink->writeString(preset->nameProperty()->value());
        m_sink->endObject();
        return;
    }
    PropertyStruct* data = preset->data();
    m_sink->beginObject(layoutFor(data), typeName);
    visitStruct(data);
    m_sink->endObject();
}

void PropertyTextWriteVisitor::visit(PropertyByteArray* property)
{
    const QByteArray compressed = qCompress(property->value(), -1);
    QString blobName = property->blobName();
    // The blob and its entry must carry the same name, so a missing one is made up before either
    // is written.
    if (blobName.isEmpty())
        blobName = QUuid::createUuid().toString(QUuid::WithoutBraces);
    if (m_serializer) {
        m_serializer->saveBinaryLargeObject(blobName, compressed);
    } else {
        PropertySerializer refusing;
        refusing.saveBinaryLargeObject(blobName, compressed);
    }
    m_sink->beginObject(PropertyTextSink::Layout::Inline);
    m_sink->writeKey(QStringLiteral("datafile"));
    m_sink->writeString(blobName);
    m_sink->endObject();
}

// The message names the field, not the coordinate key, so for a rectangle x and width are reported
// under the same name.
void PropertyTextWriteVisitor::checkFinite(double value)
{
    // The reader refuses inf and nan, so such a file would not open again.
    if (!std::isfinite(value))
        throw Error(tr("Cannot save '%1': the number %2 is not finite").arg(m_fieldName, QString::number(value)));
}

void PropertyTextWriteVisitor::writeCoordinate(const char* key, double value)
{
    checkFinite(value);
    m_sink->writeKey(QString::fromLatin1(key));
    m_sink->writeNumber(value);
}

// With the double overload's 17 digits, 0.1f would become 0.10000000149011612; this one keeps a
// float on the shorter float format.
void PropertyTextWriteVisitor::writeCoordinate(const char* key, float value)
{
    checkFinite(value);
    m_sink->writeKey(QString::fromLatin1(key));
    m_sink->writeNumber(value);
}

// Writes the value alone, as "{x=1 y=2}"; the key or beginItem must have come before.
void PropertyTextWriteVisitor::writePointObject(const QPointF& point)
{
    m_sink->beginObject(PropertyTextSink::Layout::Inline);
    writeCoordinate("x", point.x());
    writeCoordinate("y", point.y());
    m_sink->endObject();
}

void PropertyTextWriteVisitor::visit(PropertyRect* property)
{
    const QRectF rect = property->value();
    m_sink->beginObject(PropertyTextSink::Layout::Inline);
    writeCoordinate("x", rect.x());
    writeCoordinate("y", rect.y());
    writeCoordinate("width", rect.width());
    writeCoordinate("height", rect.height());
    m_sink->endObject();
}

void PropertyTextWriteVisitor::visit(PropertyPolygon* property)
{
    const GPolygonF polygon = property->value();
    m_sink->beginList(PropertyTextSink::Layout::MultiLine);
    for (const QPointF& point : polygon) {
        m_sink->beginItem();
        writePointObject(point);
    }
    m_sink->endList();
}

void PropertyTextWriteVisitor::visit(PropertyCircle* property)
{
    const GCircle circle = property->value();
    m_sink->beginObject(PropertyTextSink::Layout::Inline);
    writeCoordinate("x", circle.centre().x());
    writeCoordinate("y", circle.centre().y());
    writeCoordinate("radius", circle.radius());
    m_sink->endObject();
}

// With base /a/b the file /a/c/d.png becomes "../c/d.png", so the folders can move together. An
// empty path stays empty and is written as two quotes.
void PropertyTextWriteVisitor::visit(PropertyFilename* property)
{
    const QString path = property->value().toString();
    QString relative = path.isEmpty() ? QString() : m_baseDirectory.relativeFilePath(path);
    // The base folder itself comes out as "." (or empty), which would read
    // back as no file at all.
    if ((relative.isEmpty() || relative == QLatin1String(".")) && !path.isEmpty())
        relative = QStringLiteral("./");
    m_sink->writeString(relative);
}

// The key is stored, not a number, so renaming a key affects documents already saved.
void PropertyTextWriteVisitor::visit(PropertyEnum* property)
{
    m_sink->writeString(property->value().key());
}

void PropertyTextWriteVisitor::visit(PropertyColor* property)
{
    const QColor color = property->value();
    // name() gives "#rrggbb", which needs no quotes. For an invalid colour it would give
    // "#000000", which is black, so an empty string stands for it.
    if (color.isValid())
        m_sink->writeRaw(color.name());
    else
        m_sink->writeString(QString());
}

void PropertyTextWriteVisitor::visit(PropertyVector3D* property)
{
    const QVector3D vector = property->value();
    m_sink->beginObject(PropertyTextSink::Layout::Inline);
    writeCoordinate("x", vector.x());
    writeCoordinate("y", vector.y());
    writeCoordinate("z", vector.z());
    m_sink->endObject();
}

void PropertyTextWriteVisitor::visit(PropertySizeF* property)
{
    const QSizeF size = property->value();
    m_sink->beginObject(PropertyTextSink::Layout::Inline);
    writeCoordinate("w", size.width());
    writeCoordinate("h", size.height());
    m_sink->endObject();
}

void PropertyTextWriteVisitor::visit(PropertyPointF* property)
{
    writePointObject(property->value());
}

void PropertyTextWriteVisitor::visit(PropertyDouble* property)
{
    const double value = property->value();
    checkFinite(value);
    // The shortest text that reads back as the same double; six significant
    // digits would lose precision at every save.
    m_sink->writeRaw(QString::number(value, 'g', QLocale::FloatingPointShortest));
}

// The cast selects the unsigned 64-bit overload, so values up to 18446744073709551615 keep their
// digits.
void PropertyTextWriteVisitor::visit(PropertyUnsignedLongLong* property)
{
    m_sink->writeRaw(QString::number(quint64(property->value())));
}

void PropertyTextWriteVisitor::visit(PropertyUnsignedInt* property)
{
    m_sink->writeRaw(QString::number(quint64(property->value())));
}

void PropertyTextWriteVisitor::visit(PropertyInt* property)
{
    m_sink->writeRaw(QString::number(qint64(property->value())));
}

// Text that looks like a number gets quotes here, so the string 42 differs in the file from the
// int 42.
void PropertyTextWriteVisitor::visit(PropertyString* property)
{
    m_sink->writeString(property->value());
}

// True leaves the key without a value, so it relies on the writeKey call that writeField has made.
void PropertyTextWriteVisitor::visit(PropertyBool* property)
{
    m_sink->writeBool(property->value());
}
