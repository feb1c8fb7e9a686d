#pragma once

#include "serialization/PropertyFileWriteVisitor.h"

#include <QDomDocument>

// Writes a whole property tree into a new QDomDocument. Turning the document
// into bytes is saveXmlDocument's (XmlDocument.h).
class PropertyXMLWriter : public PropertyFileWriteVisitor
{
public:
    PropertyXMLWriter(const QString& baseDirectory, PropertySerializer* serializer);

    // The document whose element is root, named elementName; without a
    // document element when root is null or not serializable. Throws what the
    // write throws, and then gives no document.
    QDomDocument writeDocument(Property* root, const QString& elementName);
};
