#pragma once

#include "frameworks/FileTraits.h"
#include "serialization/XmlDocument.h"

#include <QString>
#include <QStringList>

class FrameworkInfo;
class XmlSourceMap;
class XmlTextEdits;
class QDomDocument;
class QDomElement;
class QDomNode;

// Pieces the built-in XML loaders (RESX, XLIFF) share.
namespace XmlLoaderSupport {

// Evaluates a built-in definition text, which assigns the global `info`, in a
// plain engine and parses it with the source name "internal". Throws the
// VerbaError code 10 of FrameworkInfo::parseInfo.
void parseBuiltinDefinition(FrameworkInfo& framework, const QString& definitionText);

// Reads path with its traits taken off (FileTraits) and parses it into
// document, replacing attributeOrder; returns the traits for the save. Throws
// the Error of FileTools::readFile, and VerbaError code 9 with the parser's
// message and line (0 when it gave none) when the bytes are not well-formed
// XML or declare an encoding other than UTF-8.
FileTraits readXmlFile(const QString& path, QDomDocument& document, XmlAttributeOrder& attributeOrder);

// The XML text of node's children without added white space, as
// QDomNode::save writes it, walked without recursion so that the depth of a
// file cannot exhaust the stack.
QString contentToString(const QDomNode& node);
// The character data of element and everything below it (QDomElement::text),
// walked without recursion.
QString plainText(const QDomElement& element);

// The ID path of a file ID: split at delimiter with empty parts kept when
// split is on, the whole ID as one segment otherwise.
QStringList idPath(const QString& id, const QString& delimiter, bool split);

// Whether a load in formatName splits IDs: on for the empty (undecided)
// format, else the format's split-join-keys flag.
bool splitsIds(const FrameworkInfo& framework, const QString& formatName);

// Edits that keep every character around them. replaceContent gives element
// the content xml (written as an element with an end tag when it was empty,
// "<a/>"), with startTag replacing its start tag when not null.
void replaceContent(const XmlSourceMap& map, int element, const QString& xml, XmlTextEdits& edits,
                    const QString& startTag = QString());
// Removes the element, and its line when it stands alone on one.
void removeElement(const XmlSourceMap& map, int element, XmlTextEdits& edits);
// Reads path as text for a save that edits it in place: the bytes as read,
// the traits and the text (traits taken off). Throws the Error of
// FileTools::readFile and VerbaError code 9 "file:line" when it is not
// well-formed.
void readForEditing(const QString& path, QByteArray& fileBytes, FileTraits& traits, XmlSourceMap& map);
// Writes the edited text with the file's byte-order mark and line ends; a
// result that is not well-formed XML throws VerbaError code 9 before anything
// is written. Nothing is written for no edits.
void writeEdited(const QString& path, const FileTraits& traits, const XmlSourceMap& map, const XmlTextEdits& edits);

} // namespace XmlLoaderSupport
