#include "serialization/XmlDocument.h"

#include "core/Error.h"

#include <QCoreApplication>
#include <QDomDocument>
#include <QDomElement>
#include <QDomNamedNodeMap>
#include <QDomNode>
#include <QRegularExpression>
#include <QTextStream>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace {

QString attributeOrderKey(const QString& elementName, const QStringList& sortedNames)
{
    return elementName + QLatin1Char(':') + sortedNames.join(QLatin1Char(','));
}

// Only a declaration counts, and it can stand only at the very start (XML 1.0
// section 2.8), after a byte-order mark at most. Text further on that merely
// looks like one ("encoding='x'?>" in a translation, or in a processing
// instruction) says nothing: judging it would refuse a well-formed fragment,
// whose text would then be escaped once more with every save.
bool refusesDeclaredEncoding(const QByteArray& data, QString* errorMessage)
{
    const qsizetype start = data.startsWith("\xEF\xBB\xBF") ? 3 : 0;
    const QByteArrayView rest = QByteArrayView(data).sliced(start);
    if (!rest.startsWith("<?xml") || rest.size() < 6 || !QChar::isSpace(uchar(rest.at(5))))
        return false;
    // An unclosed declaration is left to the reader, which refuses it.
    const qsizetype end = rest.indexOf("?>");
    if (end < 0)
        return false;
    const QByteArray head = rest.first(end + 2).toByteArray();
    static const QRegularExpression encodingRx(QStringLiteral("encoding=[\"']([^\"']*)[\"']"));
    const QRegularExpressionMatch match = encodingRx.match(QString::fromUtf8(head));
    if (!match.hasMatch())
        return false;
    const QString name = match.captured(1);
    if (name.toUpper() == QLatin1String("UTF-8"))
        return false;
    if (errorMessage)
        *errorMessage = QStringLiteral("Encoding '%1' is not supported in XML files, please use UTF-8").arg(name);
    return true;
}

void recordAttributeOrder(const QString& elementName, const QXmlStreamAttributes& attributes,
                          XmlAttributeOrder* attributeOrder)
{
    QStringList names;
    names.reserve(attributes.size());
    for (const QXmlStreamAttribute& attribute : attributes)
        names.append(attribute.qualifiedName().toString());
    QStringList sorted = names;
    sorted.sort(Qt::CaseSensitive);
    attributeOrder->insert(attributeOrderKey(elementName, sorted), names);
}

bool isXmlCharacter(char32_t c)
{
    // XML 1.0 section 2.2, Char.
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD)
           || (c >= 0x10000 && c <= 0x10FFFF);
}

// Qt's stream writer drops such a character (a lone surrogate spoils the rest
// of the element) and only flags an error; the save is refused instead.
void requireXmlCharacters(const QString& text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        char32_t c = text.at(i).unicode();
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            c = QChar::surrogateToUcs4(text.at(i), text.at(i + 1));
            ++i;
        }
        if (isXmlCharacter(c))
            continue;
        const qsizetype start = qMax<qsizetype>(0, i - 40);
        //: %1 is the text before the character.
        throw Error(QCoreApplication::translate("XmlDocument",
                                                "Cannot write the XML file: the text after '%1' holds a character "
                                                "that XML cannot hold. Remove the character.")
                        .arg(text.mid(start, i - start)));
    }
}

class DocumentWriter
{
public:
    DocumentWriter(QByteArray* out, const XmlAttributeOrder& attributeOrder, const QStringList& noFormatElements,
                   int indent)
        : m_writer(out)
        , m_attributeOrder(attributeOrder)
        , m_noFormatElements(noFormatElements)
    {
        m_writer.setAutoFormatting(true);
        m_writer.setAutoFormattingIndent(indent);
    }

    void writeDocument(const QDomDocument& document)
    {
        m_writer.writeStartDocument(QStringLiteral("1.0"));
        m_writer.writeCharacters(QStringLiteral("\n"));
        const QDomElement root = document.documentElement();
        for (QDomNode child = document.firstChild(); !child.isNull(); child = child.nextSibling()) {
            if (child.isComment()) {
                m_writer.writeComment(child.nodeValue());
            } else if (child.isProcessingInstruction()) {
                const QDomProcessingInstruction pi = child.toProcessingInstruction();
                // QDomDocument's own parser keeps the declaration as a processing
                // instruction; writing it would give the file a second one.
                if (pi.target().compare(QLatin1String("xml"), Qt::CaseInsensitive) != 0)
                    m_writer.writeProcessingInstruction(pi.target(), pi.data());
            } else if (child == root) {
                writeElement(root);
            }
        }
        m_writer.writeEndDocument();
    }

private:
    // With an explicit stack of open elements rather than a call per level:
    // documents come from files, and a deep one would exhaust the stack.
    void writeElement(const QDomElement& element)
    {
        struct Open {
            QDomNode nextChild;
            bool noFormat = false;
        };
        QList<Open> open;
        const auto start = [&](const QDomElement& started) {
            const bool noFormat = m_noFormatElements.contains(started.tagName());
            m_writer.writeStartElement(started.tagName());
            if (noFormat)
                m_writer.setAutoFormatting(false);
            writeAttributes(started);
            open.append(Open{started.firstChild(), noFormat});
        };
        start(element);
        while (!open.isEmpty()) {
            const QDomNode child = open.last().nextChild;
            if (child.isNull()) {
                m_writer.writeEndElement();
                if (open.last().noFormat)
                    m_writer.setAutoFormatting(true);
                open.removeLast();
                continue;
            }
            open.last().nextChild = child.nextSibling();
            if (child.isElement())
                start(child.toElement());
            else
                writeChild(child);
        }
    }

    void writeAttributes(const QDomElement& element)
    {
        const QDomNamedNodeMap attributes = element.attributes();
        QStringList names;
        names.reserve(attributes.count());
        for (int i = 0; i < attributes.count(); ++i)
            names.append(attributes.item(i).nodeName());
        names.sort(Qt::CaseSensitive);
        if (!m_attributeOrder.isEmpty()) {
            const auto it = m_attributeOrder.constFind(attributeOrderKey(element.tagName(), names));
            if (it != m_attributeOrder.constEnd())
                names = it.value();
        }
        for (const QString& name : names) {
            const QDomAttr attribute = attributes.namedItem(name).toAttr();
            requireXmlCharacters(attribute.value());
            if (attribute.namespaceURI().isEmpty())
                m_writer.writeAttribute(attribute.nodeName(), attribute.value());
            else
                m_writer.writeAttribute(attribute.namespaceURI(), attribute.localName(), attribute.value());
        }
    }

    void writeChild(const QDomNode& node)
    {
        switch (node.nodeType()) {
        case QDomNode::TextNode: {
            const QString text = node.nodeValue();
            // The file's own indentation gives way to the writer's. A string that
            // is nothing but blanks stays, though: it is a value, not layout.
            const bool onlyChild = node.previousSibling().isNull() && node.nextSibling().isNull();
            if (m_writer.autoFormatting() && text.simplified().isEmpty() && !(onlyChild && !text.isEmpty()))
                break;
            requireXmlCharacters(text);
            // A reader turns a carriage return written as it is into a line
            // feed (XML 1.0 section 2.11); only a character reference keeps it.
            const QStringList pieces = text.split(QLatin1Char('\r'));
            for (qsizetype i = 0; i < pieces.size(); ++i) {
                if (i > 0)
                    m_writer.writeEntityReference(QStringLiteral("#xd"));
                m_writer.writeCharacters(pieces.at(i));
            }
            break;
        }
        case QDomNode::CDATASectionNode:
            requireXmlCharacters(node.nodeValue());
            m_writer.writeCDATA(node.nodeValue());
            break;
        case QDomNode::EntityReferenceNode:
            m_writer.writeEntityReference(node.nodeName());
            break;
        case QDomNode::CommentNode:
            requireXmlCharacters(node.nodeValue());
            m_writer.writeComment(node.nodeValue());
            break;
        default:
            break;
        }
    }

    QXmlStreamWriter m_writer;
    const XmlAttributeOrder& m_attributeOrder;
    const QStringList& m_noFormatElements;
};

} // namespace

bool loadXmlDocument(QDomDocument& document, const QByteArray& data, XmlAttributeOrder* attributeOrder,
                     QString* errorMessage, int* errorLine)
{
    if (refusesDeclaredEncoding(data, errorMessage))
        return false;

    // Built by hand rather than with setContent, which forgets the order of attributes.
    document = QDomDocument();
    QXmlStreamReader reader(data);
    reader.setNamespaceProcessing(false);
    QDomNode current; // null until the document element opens
    int depth = 0;

    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartElement: {
            // Refused before the element is built: every later walk over the
            // tree, Qt's own included, may take a stack frame per level.
            if (++depth > maxXmlDepth) {
                reader.raiseError(QStringLiteral("Elements are nested more than %1 levels deep").arg(maxXmlDepth));
                break;
            }
            const QString name = reader.qualifiedName().toString();
            QDomElement element = document.createElement(name);
            const QXmlStreamAttributes attributes = reader.attributes();
            for (const QXmlStreamAttribute& attribute : attributes)
                element.setAttribute(attribute.qualifiedName().toString(), attribute.value().toString());
            if (current.isNull())
                document.appendChild(element);
            else
                current.appendChild(element);
            current = element;
            if (attributeOrder)
                recordAttributeOrder(name, attributes, attributeOrder);
            break;
        }
        case QXmlStreamReader::EndElement:
            --depth;
            current = current.parentNode();
            break;
        case QXmlStreamReader::Characters:
            // Text outside the document element can only be white space; it is layout.
            if (!current.isNull() && !current.isDocument()) {
                const QString text = reader.text().toString();
                if (reader.isCDATA())
                    current.appendChild(document.createCDATASection(text));
                else
                    current.appendChild(document.createTextNode(text));
            }
            break;
        case QXmlStreamReader::Comment: {
            const QDomComment comment = document.createComment(reader.text().toString());
            if (current.isNull())
                document.appendChild(comment);
            else
                current.appendChild(comment);
            break;
        }
        case QXmlStreamReader::ProcessingInstruction:
            // Kept only around the document element, where the writer puts them back.
            if (current.isNull() || current.isDocument()) {
                document.appendChild(document.createProcessingInstruction(
                    reader.processingInstructionTarget().toString(), reader.processingInstructionData().toString()));
            }
            break;
        default:
            break;
        }
    }

    if (reader.hasError()) {
        if (errorMessage)
            *errorMessage = reader.errorString();
        if (errorLine)
            *errorLine = int(reader.lineNumber());
        return false;
    }
    return true;
}

QByteArray saveXmlDocument(const QDomDocument& document, const XmlAttributeOrder& attributeOrder,
                           const QStringList& noFormatElements, int indent)
{
    QByteArray out;
    DocumentWriter(&out, attributeOrder, noFormatElements, indent).writeDocument(document);
    return out;
}

void setXmlNodeContent(QDomDocument& document, QDomNode& node, const QString& fragment)
{
    while (!node.firstChild().isNull())
        node.removeChild(node.firstChild());

    QDomDocument parsed;
    const QByteArray wrapped = QByteArrayLiteral("<root>") + fragment.toUtf8() + QByteArrayLiteral("</root>");
    if (!loadXmlDocument(parsed, wrapped)) {
        node.appendChild(document.createTextNode(fragment));
        return;
    }
    const QDomElement root = parsed.documentElement();
    for (QDomNode child = root.firstChild(); !child.isNull(); child = child.nextSibling())
        node.appendChild(document.importNode(child, true));
}

QString xmlNodeContentToString(const QDomNode& node)
{
    // QDomNode::save takes a stack frame per level of elements, so elements
    // are opened and closed here, as QDomNode::save writes them without
    // indentation, and only the other nodes (which hold no children) and the
    // attributes are left to it.
    struct Step {
        QDomNode node;
        bool closes = false;
    };
    QList<Step> pending;
    const auto pushChildren = [&pending](const QDomNode& parent) {
        for (QDomNode child = parent.lastChild(); !child.isNull(); child = child.previousSibling())
            pending.append(Step{child, false});
    };
    QByteArray bytes;
    {
        QTextStream stream(&bytes);
        stream.setEncoding(QStringConverter::Utf8);
        pushChildren(node);
        while (!pending.isEmpty()) {
            const Step step = pending.takeLast();
            if (step.closes) {
                stream << "</" << step.node.nodeName() << '>';
                continue;
            }
            if (!step.node.isElement()) {
                step.node.save(stream, -1, QDomNode::EncodingFromTextStream);
                continue;
            }
            stream << '<' << step.node.nodeName();
            const QDomNamedNodeMap attributes = step.node.attributes();
            for (int i = 0; i < attributes.count(); ++i) {
                stream << ' ';
                attributes.item(i).save(stream, -1, QDomNode::EncodingFromTextStream);
            }
            if (!step.node.hasChildNodes()) {
                stream << "/>";
                continue;
            }
            stream << '>';
            pending.append(Step{step.node, true});
            pushChildren(step.node);
        }
    }
    return QString::fromUtf8(bytes);
}

QByteArray utf8ForXmlCheck(const QString& text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            ++i;
        else if (c.isSurrogate())
            return text.left(i).toUtf8() + QByteArray(1, '\x01');
    }
    return text.toUtf8();
}

qsizetype firstCharacterXmlCannotHold(QByteArrayView utf8)
{
    for (qsizetype i = 0; i < utf8.size(); ++i) {
        const auto byte = static_cast<unsigned char>(utf8[i]);
        if (byte < 0x20 && byte != '\t' && byte != '\n' && byte != '\r')
            return i;
        // U+FFFE and U+FFFF are EF BF BE and EF BF BF.
        if (byte == 0xEF && i + 2 < utf8.size() && static_cast<unsigned char>(utf8[i + 1]) == 0xBF
            && (static_cast<unsigned char>(utf8[i + 2]) & 0xFE) == 0xBE)
            return i;
    }
    return -1;
}
