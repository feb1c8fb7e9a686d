/*
 * Serves two ways of handling XML: through a QDomDocument, and through edits of the source text
 * that leave the rest as written. On the first, readXmlFile fills the document, and the two
 * readers of node content walk it without recursion through nextInside. On the second,
 * readForEditing fills a source map, replaceContent and removeElement collect edits by its
 * positions, and writeEdited applies them. The map, traits and edits of one file belong together
 * from reading to writing.
 */
#include "formats/XmlLoaderSupport.h"

#include "core/FileTools.h"
#include "formats/XmlSourceMap.h"
#include "model/FileFormat.h"
#include "model/FrameworkInfo.h"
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
            // Looks back in the source text, so "a]]>b" becomes "a]]&gt;b" while "a>b" keeps its
            // plain sign.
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

// Leaves the tag open, without ">" or "/>", because only the caller knows whether children follow.
// Attributes come in the order of QDom's map, which need not be that of the source.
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

// Writes a node that has no tags of its own; node types without a case add nothing.
void appendLeaf(QString& out, const QDomNode& node)
{
    switch (node.nodeType()) {
    case QDomNode::TextNode:
        out += escaped(node.nodeValue(), false);
        break;
    case QDomNode::CDATASectionNode: {
        QString data = node.nodeValue();
        // "]]>" would end the section early, so it is divided between two: "a]]>b" becomes a
        // section holding "a]]" and one holding ">b", which read back as the same characters.
        data.replace(QLatin1String("]]>"), QLatin1String("]]]]><![CDATA[>"));
        out += QLatin1String("<![CDATA[") + data + QLatin1String("]]>");
        break;
    }
    case QDomNode::CommentNode: {
        const QString data = node.nodeValue();
        // XML forbids a comment to end in "--->", so data ending in a hyphen gets a blank before
        // the closing mark.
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
        // The reference is kept by name, not replaced by the text it stands for.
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
    // current must lie below root: its siblings are tried before any comparison with root, so
    // starting at root itself would walk out of the subtree.
    while (!current.isNull()) {
        const QDomNode sibling = current.nextSibling();
        if (!sibling.isNull())
            return sibling;
        current = current.parentNode();
        // Reaching root ends the walk before onLeave, so root never gets an end tag.
        if (current.isNull() || current == root)
            return QDomNode();
        onLeave(current);
    }
    return QDomNode();
}

} // namespace

namespace XmlLoaderSupport {

// Gives the markup inside node without node's own tags. For the children "<b>x</b>y" it writes
// "<b>", goes down to "x", and the step from there to "y" writes "</b>". An element without
// children comes out as "<b/>", even if it was read as a pair of tags.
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
        // Text of nested elements is joined in document order; comments and processing
        // instructions add nothing.
        if (current.isElement() && current.hasChildNodes()) {
            current = current.firstChild();
            continue;
        }
        current = nextInside(element, current, [](const QDomNode&) {});
    }
    return text;
}

// The script must leave its result in a global "info"; a top-level let or const would not become a
// property of the global object. The engine ends with this call, so its values must not be used
// afterwards.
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
    // Emptied first, so that an object used for an earlier file brings no entries along.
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
    // Empty parts stay, so joining the parts with the same delimiter gives the id back: "a..b"
    // split at "." gives "a", "" and "b".
    return id.split(delimiter, Qt::KeepEmptyParts, Qt::CaseSensitive);
}

// No format name means splitting, but a name the framework does not know means no splitting.
bool splitsIds(const FrameworkInfo& framework, const QString& formatName)
{
    if (formatName.isEmpty())
        return true;
    const FileFormat* format = framework.fileFormat(formatName);
    return format && format->splitJoinKeys();
}

// A null startTag keeps the present tag; an empty one that is not null would replace it.
void replaceContent(const XmlSourceMap& map, int element, const QString& xml, XmlTextEdits& edits,
                    const QString& startTag)
{
    const XmlSourceMap::Element& found = map.element(element);
    if (found.isSelfClosing()) {
        // A self-closing element has no content range to fill, so it is rewritten whole as a pair
        // of tags, even for empty xml: content "x" turns "<a b="1" />" into "<a b="1">x</a>".
        QString open = startTag.isNull() ? map.text().mid(found.start, found.contentStart - found.start) : startTag;
        if (open.endsWith(QLatin1String("/>"))) {
            open.chop(2);
            while (open.endsWith(QLatin1Char(' ')) || open.endsWith(QLatin1Char('\t')))
                open.chop(1);
            open += QLatin1Char('>');
        }
        edits.replace(found.start, found.end, open + xml + QLatin1String("</") + found.name + QLatin1Char('>'));
        return;
    }
    // The two edits meet at contentStart without overlapping.
    if (!startTag.isNull())
        edits.replace(found.start, found.contentStart, startTag);
    edits.replace(found.contentStart, found.contentEnd, xml);
}

void removeElement(const XmlSourceMap& map, int element, XmlTextEdits& edits)
{
    // An element alone on its line goes with the line break before it, so
    // that text inserted right after it still has a place to go.
    const XmlSourceMap::Element& found = map.element(element);
    const qsizetype lineStart = map.lineStart(element);
    const QString& text = map.text();
    const bool endsLine = found.end == text.size() || text.at(found.end) == QLatin1Char('\n');
    const bool startsLine = lineStart < found.start || lineStart == 0 || text.at(lineStart - 1) == QLatin1Char('\n');
    // In "<r>\n  <a/>\n</r>" with lineStart 4, characters 3 to 9 go and "<r>\n</r>" remains. On
    // the first line there is no break before the element, so the next branch takes the one after
    // it.
    if (startsLine && endsLine && lineStart > 0)
        edits.replace(lineStart - 1, found.end, QString());
    else if (startsLine && endsLine && found.end < text.size())
        edits.replace(lineStart, found.end + 1, QString());
    else
        edits.replace(found.start, found.end, QString());
}

// fileBytes keeps the file as it is on disk, while the map's positions count in the decoded text
// without the layout held in traits.
void readForEditing(const QString& path, QByteArray& fileBytes, FileTraits& traits, XmlSourceMap& map)
{
    fileBytes = FileTools::readFile(path, false);
    QByteArray content;
    traits = FileTraits::fromBytes(fileBytes, content);
    QString message;
    int line = 0;
    if (!map.parse(QString::fromUtf8(content), &message, &line))
        throw VerbaError(9, message, path, line);
}

void writeEdited(const QString& path, const FileTraits& traits, const XmlSourceMap& map, const XmlTextEdits& edits)
{
    // Without edits the file is not touched at all.
    if (edits.isEmpty())
        return;
    const QString text = edits.apply(map.text());
    // The result is parsed before anything is written, so an edit that breaks the XML throws and
    // leaves the file alone. The reported line counts in the edited text.
    XmlSourceMap check;
    QString message;
    int line = 0;
    if (!check.parse(text, &message, &line))
        throw VerbaError(9, QStringLiteral("The saved file would not be well-formed XML (%1)").arg(message), path, line);
    // Only the layout the reader took off goes back on: the empty-element
    // spelling of every untouched element is already as written.
    QByteArray bytes = text.toUtf8();
    // Works on bytes after encoding, since in UTF-8 the line feed byte is never part of another
    // character.
    if (traits.usesCrLf())
        bytes.replace("\n", "\r\n");
    if (traits.hasByteOrderMark())
        bytes.prepend("\xEF\xBB\xBF");
    FileTools::writeFileAtomic(path, bytes, false);
}

} // namespace XmlLoaderSupport
