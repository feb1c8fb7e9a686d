/*
 * Maps an XML text to the character offsets of its elements and splices edits given in such
 * offsets back into it. The parse fills one flat list in document order, in which elements refer
 * to their parent and children by index, and the lookups and text slices read that list and the
 * stored text. Edits are gathered separately and applied in one go, so the text they are applied
 * to must be the one that was parsed. The two escaping helpers at the end turn plain values into
 * XML fit for such edits.
 */
#include "formats/XmlSourceMap.h"

#include "serialization/XmlDocument.h"

#include <QDomDocument>
#include <QXmlStreamReader>

#include <algorithm>

// A missing attribute gives a null string; hasAttribute is the sure way to tell it from an empty
// one.
QString XmlSourceMap::Element::attribute(const QString& name) const
{
    for (const Attribute& attribute : attributes) {
        if (attribute.name == name)
            return attribute.value;
    }
    return QString();
}

bool XmlSourceMap::Element::hasAttribute(const QString& name) const
{
    return std::any_of(attributes.cbegin(), attributes.cend(),
                       [&name](const Attribute& attribute) { return attribute.name == name; });
}

// Each start tag pushes an index on a stack and its end tag pops it to fill in the end offsets.
// For "<r><a>x</a></r>", a gets start 3, contentStart 6, contentEnd 7 and end 11.
bool XmlSourceMap::parse(const QString& text, QString* errorMessage, int* errorLine)
{
    m_text = text;
    m_elements.clear();
    QXmlStreamReader reader(m_text);
    // Names keep their prefix as written, and an undeclared prefix is no error.
    reader.setNamespaceProcessing(false);
    // Indexes, not pointers: appending to m_elements may move the elements.
    QList<int> open;
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        const qsizetype tokenEnd = reader.characterOffset();
        if (token == QXmlStreamReader::StartElement) {
            if (open.size() >= maxXmlDepth) {
                // A raised error makes hasError() true, so too deep a file fails below just as
                // malformed XML does.
                reader.raiseError(QStringLiteral("Elements are nested more than %1 levels deep").arg(maxXmlDepth));
                break;
            }
            Element element;
            element.name = reader.qualifiedName().toString();
            const QXmlStreamAttributes attributes = reader.attributes();
            for (const QXmlStreamAttribute& attribute : attributes)
                element.attributes.append({attribute.qualifiedName().toString(), attribute.value().toString()});
            // Well-formed XML has no raw "<" inside a start tag, so the nearest one back opens it.
            element.start = m_text.lastIndexOf(QLatin1Char('<'), tokenEnd - 1);
            element.contentStart = tokenEnd;
            element.line = int(reader.lineNumber());
            element.parent = open.isEmpty() ? -1 : open.last();
            // The position the append below will give the element; its parent is linked first.
            const int index = int(m_elements.size());
            if (element.parent >= 0)
                m_elements[element.parent].children.append(index);
            m_elements.append(element);
            open.append(index);
        } else if (token == QXmlStreamReader::EndElement) {
            Element& element = m_elements[open.takeLast()];
            element.end = tokenEnd;
            // "<a/>" reports its end at once, without moving on. The offset
            // after a text token may already stand past the "<" that ended
            // it, so the end tag is found from its own end.
            element.contentEnd =
                tokenEnd == element.contentStart ? tokenEnd : m_text.lastIndexOf(QLatin1Char('<'), tokenEnd - 1);
        }
    }
    if (reader.hasError()) {
        if (errorMessage)
            *errorMessage = reader.errorString();
        if (errorLine)
            *errorLine = int(reader.lineNumber());
        // No half-built map remains: root() gives -1 after a failure.
        m_elements.clear();
        return false;
    }
    return true;
}

// A negative index finds nothing, so a -1 from root() or firstChild can be passed straight on.
QList<int> XmlSourceMap::children(int index, QStringView name) const
{
    QList<int> found;
    if (index < 0)
        return found;
    for (const int child : m_elements.at(index).children) {
        if (m_elements.at(child).name == name)
            found.append(child);
    }
    return found;
}

int XmlSourceMap::firstChild(int index, QStringView name) const
{
    if (index < 0)
        return -1;
    for (const int child : m_elements.at(index).children) {
        if (m_elements.at(child).name == name)
            return child;
    }
    return -1;
}

QList<int> XmlSourceMap::elementsNamed(QStringView name) const
{
    QList<int> found;
    for (int i = 0; i < m_elements.size(); ++i) {
        if (m_elements.at(i).name == name)
            found.append(i);
    }
    return found;
}

QString XmlSourceMap::content(int index) const
{
    const Element& element = m_elements.at(index);
    return m_text.mid(element.contentStart, element.contentEnd - element.contentStart);
}

QString XmlSourceMap::source(int index) const
{
    const Element& element = m_elements.at(index);
    return m_text.mid(element.start, element.end - element.start);
}

// Walks back over spaces and tabs. In "\n  <a/>" the result is 1; in "x <a/>" the "x" stops the
// walk and the result is the element's own start, 2.
qsizetype XmlSourceMap::lineStart(int index) const
{
    const qsizetype start = m_elements.at(index).start;
    qsizetype i = start;
    while (i > 0 && (m_text.at(i - 1) == QLatin1Char(' ') || m_text.at(i - 1) == QLatin1Char('\t')))
        --i;
    return i == 0 || m_text.at(i - 1) == QLatin1Char('\n') ? i : start;
}

QString XmlSourceMap::indentation(int index) const
{
    const qsizetype from = lineStart(index);
    return m_text.mid(from, m_elements.at(index).start - from);
}

void XmlTextEdits::replace(qsizetype start, qsizetype end, const QString& text)
{
    m_edits.append({start, end, text, int(m_edits.size())});
}

// Sorts a copy by offset, then copies the untouched text between edits. On "abcdef", replacing 1
// to 3 with "X" and inserting "Y" at 3 gives "aXYdef".
QString XmlTextEdits::apply(const QString& original) const
{
    QList<Edit> edits = m_edits;
    std::stable_sort(edits.begin(), edits.end(), [](const Edit& a, const Edit& b) {
        return a.start != b.start ? a.start < b.start : a.order < b.order;
    });
    QString out;
    out.reserve(original.size());
    qsizetype at = 0;
    for (const Edit& edit : std::as_const(edits)) {
        // An edit starting inside a range already replaced is dropped, so an insertion at the
        // start of a replaced range has to be added before the replacement.
        if (edit.start < at)
            continue;
        out += QStringView(original).mid(at, edit.start - at);
        out += edit.text;
        at = edit.end;
    }
    out += QStringView(original).mid(at);
    return out;
}

QString xmlContentFor(const QString& text)
{
    QDomDocument parsed;
    // The wrapper lets bare text or several sibling elements parse. "a &amp; b" passes and is not
    // escaped twice; "a & b" fails and is escaped below.
    if (loadXmlDocument(parsed, QByteArrayLiteral("<r>") + text.toUtf8() + QByteArrayLiteral("</r>")))
        return text;
    QString out = text;
    // "&" goes first, or the entities added next would be escaped again.
    out.replace(QLatin1Char('&'), QLatin1String("&amp;"));
    out.replace(QLatin1Char('<'), QLatin1String("&lt;"));
    out.replace(QLatin1Char('>'), QLatin1String("&gt;"));
    return out;
}

// Unlike xmlContentFor, this escapes without a test parse, so "&amp;" becomes "&amp;amp;": value
// must be the plain text.
QString xmlAttributeValue(const QString& value)
{
    QString out = value;
    out.replace(QLatin1Char('&'), QLatin1String("&amp;"));
    out.replace(QLatin1Char('<'), QLatin1String("&lt;"));
    out.replace(QLatin1Char('"'), QLatin1String("&quot;"));
    return out;
}
