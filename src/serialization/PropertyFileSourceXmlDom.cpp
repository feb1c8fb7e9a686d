/*
 * Walks a DOM tree with a stack that pairs each open element with the child to visit next, so
 * entering and leaving only push and pop entries.
 */
#include "serialization/PropertyFileSourceXmlDom.h"

#include <QDomNamedNodeMap>

PropertyFileSourceXmlDom::PropertyFileSourceXmlDom(const QDomElement& root)
    : m_current(root)
{
    m_openElements.append({root, root.firstChildElement()});
}

QString PropertyFileSourceXmlDom::tagName() const
{
    return m_current.tagName();
}

bool PropertyFileSourceXmlDom::hasAttribute(const QString& name) const
{
    return m_current.hasAttribute(name);
}

QString PropertyFileSourceXmlDom::attribute(const QString& name) const
{
    return m_current.attribute(name);
}

PropertyFileSource::Attributes PropertyFileSourceXmlDom::attributes() const
{
    const QDomNamedNodeMap nodes = m_current.attributes();
    Attributes result;
    result.reserve(nodes.count());
    for (int i = 0; i < nodes.count(); ++i) {
        const QDomAttr attribute = nodes.item(i).toAttr();
        result.append({attribute.name(), attribute.value()});
    }
    return result;
}

QString PropertyFileSourceXmlDom::readText()
{
    // Taken first, because leaveElement makes the parent current.
    const QString text = m_current.text();
    leaveElement();
    return text;
}

bool PropertyFileSourceXmlDom::enterNextChild()
{
    if (m_openElements.isEmpty())
        return false;
    OpenElement& innermost = m_openElements.last();
    if (innermost.nextChild.isNull()) {
        leaveElement();
        return false;
    }
    const QDomElement child = innermost.nextChild;
    // Advance before the append below, which may reallocate the list and leave innermost dangling.
    // With children b and c, entering b stores c here, so the next call after leaving b enters c.
    innermost.nextChild = child.nextSiblingElement();
    m_openElements.append({child, child.firstChildElement()});
    m_current = child;
    return true;
}

void PropertyFileSourceXmlDom::leaveElement()
{
    if (m_openElements.isEmpty())
        return;
    m_openElements.removeLast();
    // Once the root is left, m_current stays on it, while enterNextChild answers false from the
    // empty stack.
    if (!m_openElements.isEmpty())
        m_current = m_openElements.last().element;
}
