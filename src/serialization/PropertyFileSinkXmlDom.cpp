/*
 * Builds the tree directly in a QDomDocument, with m_openElements as the stack of open elements. A
 * QDomElement is a handle to a shared node, so changes made through the stack's copy show in the
 * document. startElement() pushes and endElement() pops; the calls between them need a non-empty
 * stack.
 */
#include "serialization/PropertyFileSinkXmlDom.h"

#include <QDomDocument>
#include <QDomText>

PropertyFileSinkXmlDom::PropertyFileSinkXmlDom(QDomDocument* document)
    : m_document(document)
{
}

void PropertyFileSinkXmlDom::startElement(const QString& name)
{
    QDomElement element = m_document->createElement(name);
    if (m_openElements.isEmpty())
        m_document->appendChild(element);
    else
        m_openElements.last().appendChild(element);
    m_openElements.append(element);
}

void PropertyFileSinkXmlDom::setAttribute(const QString& name, const QString& value)
{
    m_openElements.last().setAttribute(name, value);
}

void PropertyFileSinkXmlDom::setAttribute(const QString& name, double value)
{
    m_openElements.last().setAttribute(name, value);
}

void PropertyFileSinkXmlDom::setAttribute(const QString& name, float value)
{
    m_openElements.last().setAttribute(name, value);
}

void PropertyFileSinkXmlDom::addTextElement(const QString& name, const QString& text)
{
    QDomElement element = m_document->createElement(name);
    element.appendChild(m_document->createTextNode(text));
    // The element never goes on the stack, so it counts as closed at once and the parent stays
    // innermost.
    m_openElements.last().appendChild(element);
}

void PropertyFileSinkXmlDom::setText(const QString& text)
{
    m_openElements.last().appendChild(m_document->createTextNode(text));
}

void PropertyFileSinkXmlDom::endElement()
{
    // Drops only the handle; the node stays in the document.
    m_openElements.removeLast();
}
