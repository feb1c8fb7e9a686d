/*
 * Builds an indented XML report on top of QXmlStreamWriter, streaming into the caller's byte
 * array. The constructor leaves the root element open, so elements added later land inside it
 * until finish() closes it. Text elements go through startElement, which sets the attributes
 * before any content, and QVariant maps recurse through addElement.
 */
#include "serialization/SimpleXmlWriter.h"

#include "core/GLogStream.h"

#include <QByteArray>

namespace {

// A comment may hold neither "--" nor end in "-" (XML 1.0, section 2.5); value
// texts such as byte arrays can, and would make the whole report unreadable.
QString commentSafe(QString text)
{
    // One pass can leave a pair behind: "---" first becomes "- --", and only the second pass gives
    // "- - -".
    while (text.contains(QLatin1String("--")))
        text.replace(QLatin1String("--"), QLatin1String("- -"));
    if (text.endsWith(QLatin1Char('-')))
        text.append(QLatin1Char(' '));
    return text;
}

} // namespace

SimpleXmlWriter::SimpleXmlWriter(QByteArray* out, const QString& rootName, const Attributes& rootAttributes)
    : QXmlStreamWriter(out)
{
    writeStartDocument(QStringLiteral("1.0"));
    setAutoFormatting(true);
    // A negative count means tabs; a positive one would mean spaces.
    setAutoFormattingIndent(-1);
    startElement(rootName, rootAttributes);
}

SimpleXmlWriter::~SimpleXmlWriter()
{
    finish();
}

void SimpleXmlWriter::finish()
{
    // The destructor calls finish() again after an explicit call; the flag turns that second call
    // into a no-op.
    if (m_closed)
        return;
    // The innermost open element is the root unless the caller left some open;
    // ending the document closes whatever remains.
    writeEndElement();
    writeEndDocument();
    m_closed = true;
}

void SimpleXmlWriter::startElement(const QString& name, const Attributes& attributes)
{
    writeStartElement(name);
    writeAttributes(attributes);
}

void SimpleXmlWriter::endElement()
{
    writeEndElement();
}

void SimpleXmlWriter::addTextElement(const QString& name, const QString& text, const Attributes& attributes)
{
    startElement(name, attributes);
    writeCharacters(text);
    writeEndElement();
}

void SimpleXmlWriter::addElement(const QString& key, const QVariant& value)
{
    // The match is on the exact stored type, so a double or a qlonglong goes to the default branch
    // although it has a text form.
    switch (value.metaType().id()) {
    case QMetaType::UnknownType:
        writeStartElement(key);
        writeComment(QStringLiteral("invalid data"));
        writeEndElement();
        break;
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::QString:
        addTextElement(key, value.toString());
        break;
    case QMetaType::QVariantMap: {
        writeStartElement(key);
        const QVariantMap map = value.toMap();
        for (auto it = map.cbegin(); it != map.cend(); ++it)
            addElement(it.key(), it.value());
        writeEndElement();
        break;
    }
    default:
        writeStartElement(key);
        writeComment(QStringLiteral("unknown value type"));
        // For a type that has no conversion to a string the text is empty, so the warning below
        // also logs the variant itself.
        writeComment(commentSafe(value.toString()));
        writeEndElement();
        gWarning() << "can't serialize value for key" << key << "=" << value;
        break;
    }
}

void SimpleXmlWriter::addElements(const QVariantMap& values)
{
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        addElement(it.key(), it.value());
}

void SimpleXmlWriter::addTextElements(const QHash<QString, QString>& values)
{
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        addTextElement(it.key(), it.value());
}

void SimpleXmlWriter::writeAttributes(const Attributes& attributes)
{
    for (const auto& attribute : attributes)
        writeAttribute(attribute.first, attribute.second);
}
