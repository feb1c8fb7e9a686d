#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QString>
#include <QStringList>

class QDomDocument;
class QDomNode;

// The deepest nesting of elements loadXmlDocument builds. Far above what a
// translation file needs, and above what a project file or clipboard payload
// holding IDs of the longest tree path needs (two elements per name).
inline constexpr int maxXmlDepth = 512;

// The attribute order of each kind of element of a parsed file, so that a
// rewritten file lists its attributes as it did before (XML itself gives the
// order no meaning, and QDomElement forgets it).
// Key: the element's qualified name, ":", and its attribute names sorted
// case-sensitively and joined by ","; value: the same names in file order.
// One entry per element name and attribute set; a later element wins.
using XmlAttributeOrder = QHash<QString, QStringList>;

// Parses data into document without namespace processing: names are kept as
// written, prefixes included, and namespace declarations are plain attributes.
// A declared encoding other than UTF-8 is refused before parsing; the
// document and errorLine are then left as they were. Otherwise the document is
// replaced by what was parsed (up to the error, on failure). Comments and
// processing instructions around the document element are kept in order; the
// declaration, the document type and processing instructions inside elements
// are dropped.
// Elements nested more than maxXmlDepth deep are refused as a parse error at
// the first such element; nothing below it is built.
// Every pointer may be null. attributeOrder receives the orders of all elements
// read, also when parsing fails later. Returns false on failure, with the
// reason in errorMessage and the parser's line in errorLine. Throws nothing.
bool loadXmlDocument(QDomDocument& document, const QByteArray& data, XmlAttributeOrder* attributeOrder = nullptr,
                     QString* errorMessage = nullptr, int* errorLine = nullptr);

// Writes document as UTF-8 with the XML declaration and automatic indentation
// (indent > 0: spaces per level; indent < 0: tabs, -1 is one tab).
// Attributes follow attributeOrder where it holds the element's name and
// attribute set, and are sorted by name otherwise. The content of elements
// named in noFormatElements is written exactly as it is; the first end tag of
// any such element switches formatting back on, so they do not nest.
// Outside them, white-space-only text is left out unless it is the only child
// of its element. Throws Error, before anything is returned, for a text, an
// attribute value or a comment holding a character XML 1.0 cannot hold
// (section 2.2): the stream writer would drop it or spoil the element.
QByteArray saveXmlDocument(const QDomDocument& document, const XmlAttributeOrder& attributeOrder,
                           const QStringList& noFormatElements, int indent);

// Replaces the children of node (a node of document) by the nodes of fragment
// when it is well-formed XML content, and by one text node holding fragment
// unchanged when it is not.
void setXmlNodeContent(QDomDocument& document, QDomNode& node, const QString& fragment);

// The offset of the first byte of UTF-8 text that starts a character XML 1.0
// cannot hold in any form (section 2.2: U+0000 to U+001F other than tab, line
// feed and carriage return, and U+FFFE and U+FFFF); -1 when there is none.
// Qt's stream writer writes such characters as they are, and the file then
// does not parse.
qsizetype firstCharacterXmlCannotHold(QByteArrayView utf8);
// The UTF-8 form of text for that check. Half of a surrogate pair has no
// UTF-8 form: the plain conversion puts a replacement there, which passes
// the check, while the stream writer gives up on the element and leaves a
// file that does not read back. Here a control character stands in for it.
QByteArray utf8ForXmlCheck(const QString& text);

// The XML text of node's children, without added white space, as
// QDomNode::save writes it; walks without recursion.
QString xmlNodeContentToString(const QDomNode& node);
