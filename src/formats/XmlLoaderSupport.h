#pragma once

#include "serialization/XmlDocument.h"

#include <QString>
#include <QStringList>

class FrameworkInfo;
class QDomDocument;

// Pieces the built-in XML loaders (RESX, XLIFF) share.
namespace XmlLoaderSupport {

// Evaluates a built-in definition text, which assigns the global `info`, in a
// plain engine and parses it with the source name "internal". Throws the
// VerbaError code 10 of FrameworkInfo::parseInfo.
void parseBuiltinDefinition(FrameworkInfo& framework, const QString& definitionText);

// Reads path in text mode and parses it into document, replacing
// attributeOrder. Throws the Error of FileTools::readFile, and VerbaError
// code 9 with the parser's message and line (0 when it gave none) when the
// bytes are not well-formed XML or declare an encoding other than UTF-8.
void readXmlFile(const QString& path, QDomDocument& document, XmlAttributeOrder& attributeOrder);

// The ID path of a file ID: split at delimiter with empty parts kept when
// split is on, the whole ID as one segment otherwise.
QStringList idPath(const QString& id, const QString& delimiter, bool split);

// Whether a load in formatName splits IDs: on for the empty (undecided)
// format, else the format's split-join-keys flag.
bool splitsIds(const FrameworkInfo& framework, const QString& formatName);

} // namespace XmlLoaderSupport
