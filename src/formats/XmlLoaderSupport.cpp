#include "formats/XmlLoaderSupport.h"

#include "frameworks/FileFormat.h"
#include "frameworks/FrameworkInfo.h"
#include "model/VerbaError.h"

#include <QDomDocument>
#include <QDomElement>
#include <QDomNamedNodeMap>
#include <QJSEngine>

namespace {

// The escapes QDom writes: "&", "<" and the ">" of "]]>" always; in attribute
// values also the quote and the white space that attribute-value
// normalisation would turn into blanks; in text a carriage return, which a
// reader would turn into a line feed.
QString escaped(const QString& text, bool attribute)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        switch (c.unicode()) {
        case '<':
            out += QLatin1String("&lt;");
            break;
        case '&':
            out += QLatin1String("&amp;");
            break;
        case '>':
            if (i >= 2 && text.at(i - 1) == QLatin1Char(']') && text.at(i - 2) == QLatin1Char(']'))
                out += QLatin1String("&gt;");
            else
                out += c;
            break;
        case '"':
            out += attribute ? QLatin1String("&quot;") : QLatin1String("\"");
            break;
        case '\r':
            out += QLatin1String("&#xd;");
            break;
        case '\n':
            out += attribute ? QLatin1String("&#xa;") : QLatin1String("\n");
            break;
        case '\t':
            out += attribute ? QLatin1String("&#x9;") : QLatin1String("\t");
            break;
        default:
            out += c;
        }
    }
    return out;
}

void appendStart(QString& out, const QDomElement& element)
{
    out += QLatin1Char('<') + element.tagName();
    const QDomNamedNodeMap attributes = element.attributes();
    for (int i = 0; i < attributes.count(); ++i) {
        const QDomAttr attribute = attributes.item(i).toAttr();
        out += QLatin1Char(' ') + attribute.name() + QLatin1String("=\"") + escaped(attribute.value(), true)
               + QLatin1Char('"');
    }
}

void appendLeaf(QString& out, const QDomNode& node)
{
    switch (node.nodeType()) {
    case QDomNode::TextNode:
        out += escaped(node.nodeValue(), false);
        break;
    case QDomNode::CDATASectionNode: {
        QString data = node.nodeValue();
        data.replace(QLatin1String("]]>"), QLatin1String("]]]]><![CDATA[>"));
        out += QLatin1String("<![CDATA[") + data + QLatin1String("]]>");
        break;
    }
    case QDomNode::CommentNode: {
        const QString data = node.nodeValue();
        out += QLatin1String("<!--") + data + (data.endsWith(QLatin1Char('-')) ? QLatin1String(" -->")
                                                                                : QLatin1String("-->"));
        break;
    }
    case QDomNode::ProcessingInstructionNode: {
        const QDomProcessingInstruction pi = node.toProcessingInstruction();
        out += QLatin1String("<?") + pi.target() + QLatin1Char(' ') + pi.data() + QLatin1String("?>");
        break;
    }
    case QDomNode::EntityReferenceNode:
        out += QLatin1Char('&') + node.nodeName() + QLatin1Char(';');
        break;
    default:
        break;
    }
}

// The next node after current in document order below root, closing (through
// onLeave) every element that the step climbs out of; null at the end.
template <typename OnLeave>
QDomNode nextInside(const QDomNode& root, QDomNode current, OnLeave onLeave)
{
    while (!current.isNull()) {
        const QDomNode sibling = current.nextSibling();
        if (!sibling.isNull())
            return sibling;
        current = current.parentNode();
        if (current.isNull() || current == root)
            return QDomNode();
        onLeave(current);
    }
    return QDomNode();
}

} // namespace

namespace XmlLoaderSupport {

QString contentToString(const QDomNode& node)
{
    QString out;
    auto close = [&out](const QDomNode& element) {
        out += QLatin1String("</") + element.toElement().tagName() + QLatin1Char('>');
    };
    QDomNode current = node.firstChild();
    while (!current.isNull()) {
        if (current.isElement()) {
            appendStart(out, current.toElement());
            if (current.hasChildNodes()) {
                out += QLatin1Char('>');
                current = current.firstChild();
                continue;
            }
            out += QLatin1String("/>");
        } else {
            appendLeaf(out, current);
        }
        current = nextInside(node, current, close);
    }
    return out;
}

QString plainText(const QDomElement& element)
{
    QString text;
    QDomNode current = element.firstChild();
    while (!current.isNull()) {
        if (current.isText() || current.isCDATASection())
            text += current.nodeValue();
        if (current.isElement() && current.hasChildNodes()) {
            current = current.firstChild();
            continue;
        }
        current = nextInside(element, current, [](const QDomNode&) {});
    }
    return text;
}

void parseBuiltinDefinition(FrameworkInfo& framework, const QString& definitionText)
{
    QJSEngine engine;
    engine.evaluate(definitionText, QString(), 1);
    framework.parseInfo(engine.globalObject().property(QStringLiteral("info")), QStringLiteral("internal"));
}

FileTraits readXmlFile(const QString& path, QDomDocument& document, XmlAttributeOrder& attributeOrder)
{
    QByteArray content;
    const FileTraits traits = FileTraits::readFile(path, content);
    attributeOrder.clear();
    QString message;
    int line = 0;
    if (!loadXmlDocument(document, content, &attributeOrder, &message, &line))
        throw VerbaError(9, message, path, line);
    return traits;
}

QStringList idPath(const QString& id, const QString& delimiter, bool split)
{
    if (!split)
        return QStringList{id};
    return id.split(delimiter, Qt::KeepEmptyParts, Qt::CaseSensitive);
}

bool splitsIds(const FrameworkInfo& framework, const QString& formatName)
{
    if (formatName.isEmpty())
        return true;
    const FileFormat* format = framework.fileFormat(formatName);
    return format && format->splitJoinKeys();
}

} // namespace XmlLoaderSupport
