/*
 * Turns a property tree into element, attribute and text calls on a sink. write attaches the sink
 * and passes the root to writeElement, which opens an element, lets accept pick the visit overload
 * for the property's type, and closes the element again. Structs and lists return to writeElement
 * for their children, so the nesting of the output follows the tree, while leaf overloads fill the
 * element just opened. The overloads share the attached sink and the current element name, so they
 * work only during a write call. Byte arrays go to the serializer, and only their blob name
 * reaches the sink.
 */
#include "serialization/PropertyFileWriteVisitor.h"

#include "core/Error.h"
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
#include "property/PropertyValues.h"
#include "serialization/PropertyFileSink.h"
#include "serialization/PropertySerializer.h"

#include <QLocale>
#include <QUuid>

PropertyFileWriteVisitor::PropertyFileWriteVisitor(const QString& baseDirectory, PropertySerializer* serializer)
    : m_baseDirectory(baseDirectory)
    , m_serializer(serializer)
{
}

void PropertyFileWriteVisitor::setBaseDirectory(const QString& path)
{
    m_baseDirectory = QDir(path);
}

void PropertyFileWriteVisitor::write(PropertyFileSink* sink, Property* property, const QString& elementName)
{
    // Clears the member on every way out of write, also when an accessor, the serializer or a
    // refused int list throws. It holds a reference to the member itself, so it can be set up
    // before the sink is assigned.
    struct Detach {
        PropertyFileSink*& sink;
        ~Detach() { sink = nullptr; }
    } detach{m_sink};
    m_sink = sink;
    if (property && property->isSerializable())
        writeElement(elementName, property);
}

// The element has to be open before accept, because the overloads set attributes and text on
// whatever element is current. A throw from accept skips endElement, so the sink is then left with
// the element open.
void PropertyFileWriteVisitor::writeElement(const QString& name, Property* property)
{
    m_sink->startElement(name);
    // Not restored when a child returns: after a nested call this names the child. An overload
    // that needs its own element's name must read it before it writes any child.
    m_elementName = name;
    property->accept(this);
    m_sink->endElement();
}

void PropertyFileWriteVisitor::visit(GProject* property)
{
    // The cast selects the PropertyStruct overload; without it the call would resolve to this same
    // method and recurse without end. The path ends in the virtual visitStruct, so a subclass that
    // replaces that one also governs projects and presets.
    visit(static_cast<PropertyStruct*>(property));
}

void PropertyFileWriteVisitor::visit(PropertyPreset* property)
{
    visit(static_cast<PropertyStruct*>(property));
}

void PropertyFileWriteVisitor::visit(PropertyPresetCollection* property)
{
    visit(static_cast<PropertyList*>(property));
}

void PropertyFileWriteVisitor::visit(PropertyStruct* property)
{
    visitStruct(property);
}

void PropertyFileWriteVisitor::visit(PropertyList* property)
{
    visitList(property);
}

void PropertyFileWriteVisitor::visitStruct(PropertyStruct* property)
{
    property->forEachElement([this](const QString& name, Property* field) {
        if (field->isSerializable())
            writeElement(name, field);
    });
}

// The tag is asked for per item, so the items of one list may carry different element names. An
// empty list leaves its element without children.
void PropertyFileWriteVisitor::visitList(PropertyList* property)
{
    for (int i = 0; i < property->count(); ++i) {
        Property* item = property->at(i);
        if (item->isSerializable())
            writeElement(property->itemTagOf(item), item);
    }
}

// Checks the whole list before it writes the first item: {3, -1} throws without adding an element
// for 3. At that point no child has been written, so the name in the message is still that of the
// list's own element.
void PropertyFileWriteVisitor::visit(PropertyIntList* property)
{
    const QList<int> values = property->value();
    for (int value : values) {
        // The reader refuses negative items, so writing one would make a file
        // that does not open again.
        if (value < 0)
            throw Error(tr("Cannot save '%1': negative value %2 in an int list").arg(m_elementName, QString::number(value)));
    }
    for (int value : values)
        m_sink->addTextElement(QStringLiteral("int"), QString::number(value));
}

// An empty string still gets an element of its own, so the number and order of the items are kept.
void PropertyFileWriteVisitor::visit(PropertyStringList* property)
{
    const QList<QString> values = property->value();
    for (const QString& value : values)
        m_sink->addTextElement(QStringLiteral("string"), value);
}

// A named preset is written as type and name only, to be looked up on reading. One without a name
// could not be found again, so its fields are written inline instead, as children of this element;
// calling visitStruct directly avoids a further element around them. The type is set first in both
// cases, since attributes have to precede child elements.
void PropertyFileWriteVisitor::visit(PropertyReference* property)
{
    m_sink->setAttribute(QStringLiteral("type"), property->description()->presetDescription()->typeName());
    const QSharedPointer<PropertyPreset> preset = property->value();
    if (preset->hasName())
        m_sink->setAttribute(QStringLiteral("name"), preset->nameProperty()->value());
    else
        visitStruct(preset->data());
}

void PropertyFileWriteVisitor::visit(PropertyByteArray* property)
{
    // Level -1 is zlib's default compression. qCompress puts the uncompressed length in front of
    // the data, which qUncompress needs.
    const QByteArray compressed = qCompress(property->value(), -1);
    QString blobName = property->blobName();
    if (blobName.isEmpty())
        blobName = QUuid::createUuid().toString(QUuid::WithoutBraces);
    // The blob is saved before the attribute is set, so a failed save never leaves a reference to
    // bytes that were not stored.
    if (m_serializer) {
        m_serializer->saveBinaryLargeObject(blobName, compressed);
    } else {
        // The base serializer throws, so without a serializer the caller gets the same Error as
        // with the base one, and the attribute below is not reached.
        PropertySerializer refusing;
        refusing.saveBinaryLargeObject(blobName, compressed);
    }
    m_sink->setAttribute(QStringLiteral("datafile"), blobName);
}

void PropertyFileWriteVisitor::visit(PropertyRect* property)
{
    const QRectF rect = property->value();
    m_sink->setAttribute(QStringLiteral("x"), rect.x());
    m_sink->setAttribute(QStringLiteral("y"), rect.y());
    m_sink->setAttribute(QStringLiteral("width"), rect.width());
    m_sink->setAttribute(QStringLiteral("height"), rect.height());
}

// Points are not properties, so they are opened and closed here rather than through writeElement,
// in the polygon's own order.
void PropertyFileWriteVisitor::visit(PropertyPolygon* property)
{
    const GPolygonF polygon = property->value();
    for (const QPointF& point : polygon) {
        m_sink->startElement(QStringLiteral("point"));
        m_sink->setAttribute(QStringLiteral("x"), point.x());
        m_sink->setAttribute(QStringLiteral("y"), point.y());
        m_sink->endElement();
    }
}

void PropertyFileWriteVisitor::visit(PropertyCircle* property)
{
    const GCircle circle = property->value();
    m_sink->setAttribute(QStringLiteral("x"), circle.centre().x());
    m_sink->setAttribute(QStringLiteral("y"), circle.centre().y());
    m_sink->setAttribute(QStringLiteral("radius"), circle.radius());
}

// With base directory /p/a, the file /p/b/c.png is written as "../b/c.png". An empty path stays
// empty text, which is why the test below looks at the path as well: otherwise "no file" would
// turn into the base directory.
void PropertyFileWriteVisitor::visit(PropertyFilename* property)
{
    const QString path = property->value().toString();
    QString relative = m_baseDirectory.relativeFilePath(path);
    // The base directory itself comes out as "." (or empty in older Qt, which
    // would read back as no file at all); files name it "./".
    if ((relative.isEmpty() || relative == QLatin1String(".")) && !path.isEmpty())
        relative = QStringLiteral("./");
    m_sink->setText(relative);
}

void PropertyFileWriteVisitor::visit(PropertyEnum* property)
{
    m_sink->setText(property->value().key());
}

void PropertyFileWriteVisitor::visit(PropertyColor* property)
{
    m_sink->setText(property->value().name());
}

void PropertyFileWriteVisitor::visit(PropertyVector3D* property)
{
    const QVector3D vector = property->value();
    m_sink->setAttribute(QStringLiteral("x"), vector.x());
    m_sink->setAttribute(QStringLiteral("y"), vector.y());
    m_sink->setAttribute(QStringLiteral("z"), vector.z());
}

void PropertyFileWriteVisitor::visit(PropertySizeF* property)
{
    const QSizeF size = property->value();
    m_sink->setAttribute(QStringLiteral("w"), size.width());
    m_sink->setAttribute(QStringLiteral("h"), size.height());
}

void PropertyFileWriteVisitor::visit(PropertyPointF* property)
{
    const QPointF point = property->value();
    m_sink->setAttribute(QStringLiteral("x"), point.x());
    m_sink->setAttribute(QStringLiteral("y"), point.y());
}

void PropertyFileWriteVisitor::visit(PropertyDouble* property)
{
    // The shortest text that reads back as the same double; six significant
    // digits would lose precision at every save.
    m_sink->setText(QString::number(property->value(), 'g', QLocale::FloatingPointShortest));
}

void PropertyFileWriteVisitor::visit(PropertyUnsignedLongLong* property)
{
    // Widening to 64 bits loses no value of the property's type and settles which overload of
    // QString::number is called; the signed variant below does the same with qint64 to keep the
    // sign.
    m_sink->setText(QString::number(quint64(property->value())));
}

void PropertyFileWriteVisitor::visit(PropertyUnsignedInt* property)
{
    m_sink->setText(QString::number(quint64(property->value())));
}

void PropertyFileWriteVisitor::visit(PropertyInt* property)
{
    m_sink->setText(QString::number(qint64(property->value())));
}

void PropertyFileWriteVisitor::visit(PropertyString* property)
{
    m_sink->setText(property->value());
}

// The words are file data, so they are fixed and not passed through tr.
void PropertyFileWriteVisitor::visit(PropertyBool* property)
{
    m_sink->setText(property->value() ? QStringLiteral("true") : QStringLiteral("false"));
}
