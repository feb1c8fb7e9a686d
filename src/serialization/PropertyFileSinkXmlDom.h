#pragma once

#include "serialization/PropertyFileSink.h"

#include <QDomElement>
#include <QList>

class QDomDocument;

// Builds the elements in a QDomDocument, which it does not own and which must
// outlive it. Attribute numbers take QDomElement's own digits (17 significant
// digits for doubles, 8 for floats). One sink per document.
class PropertyFileSinkXmlDom : public PropertyFileSink
{
public:
    explicit PropertyFileSinkXmlDom(QDomDocument* document);

    void startElement(const QString& name) override;
    void setAttribute(const QString& name, const QString& value) override;
    void setAttribute(const QString& name, double value) override;
    void setAttribute(const QString& name, float value) override;
    void addTextElement(const QString& name, const QString& text) override;
    void setText(const QString& text) override;
    void endElement() override;

private:
    QDomDocument* m_document;
    QList<QDomElement> m_openElements;
};
