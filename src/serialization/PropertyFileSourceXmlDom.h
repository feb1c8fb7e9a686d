#pragma once

#include "serialization/PropertyFileSource.h"

#include <QDomElement>
#include <QList>

// A PropertyFileSource over a DOM element, which starts current and open. Only
// element children are visited; text, comments and other nodes between them
// are passed over. The document must outlive the source.
class PropertyFileSourceXmlDom : public PropertyFileSource
{
public:
    explicit PropertyFileSourceXmlDom(const QDomElement& root);

    QString tagName() const override;
    bool hasAttribute(const QString& name) const override;
    QString attribute(const QString& name) const override;
    Attributes attributes() const override;
    QString readText() override;
    bool enterNextChild() override;
    void leaveElement() override;

private:
    struct OpenElement {
        QDomElement element;
        // Null when every child element has been visited.
        QDomElement nextChild;
    };

    QList<OpenElement> m_openElements;
    QDomElement m_current;
};
