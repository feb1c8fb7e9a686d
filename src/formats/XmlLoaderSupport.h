#pragma once

#include "formats/FileTraits.h"
#include "serialization/XmlDocument.h"

#include <QString>
#include <QStringList>

class FrameworkInfo;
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

} // namespace XmlLoaderSupport
