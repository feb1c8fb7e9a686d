/*
 * Runs the inherited property-tree write against a sink that fills a DOM, then hands the filled
 * QDomDocument back to the caller by value.
 */
#include "serialization/PropertyXMLWriter.h"

#include "serialization/PropertyFileSinkXmlDom.h"

PropertyXMLWriter::PropertyXMLWriter(const QString& baseDirectory, PropertySerializer* serializer)
    : PropertyFileWriteVisitor(baseDirectory, serializer)
{
}

QDomDocument PropertyXMLWriter::writeDocument(Property* root, const QString& elementName)
{
    QDomDocument document;
    PropertyFileSinkXmlDom sink(&document);
    write(&sink, root, elementName);
    return document;
}
