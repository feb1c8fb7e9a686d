#include "serialization/PropertyFileSourceXmlStream.h"

#include "core/Error.h"
#include "core/WorkPulse.h"
#include "serialization/XmlDocument.h"

#include <QXmlStreamReader>

PropertyFileSourceXmlStream::PropertyFileSourceXmlStream(QXmlStreamReader* reader)
    : m_reader(reader)
{
    open();
}

void PropertyFileSourceXmlStream::open()
{
    if (m_openElements.size() >= maxXmlDepth)
        failTooDeep();
    if (m_reader->hasError())
        fail();
    m_openElements.append({sharedTagName(m_reader->qualifiedName()), m_reader->attributes()});
}

QString PropertyFileSourceXmlStream::sharedTagName(QStringView name)
{
    // A project file has a few dozen distinct tags, each repeated for every
    // ID: one copy of each, not a string per element.
    for (const QString& known : std::as_const(m_tagNames)) {
        if (known == name)
            return known;
    }
    QString copy = name.toString();
    if (m_tagNames.size() < maxSharedTagNames)
        m_tagNames.append(copy);
    return copy;
}

void PropertyFileSourceXmlStream::readToken()
{
    WorkPulse::beat();
    m_reader->readNext();
    if (m_reader->hasError())
        fail();
}

QString PropertyFileSourceXmlStream::tagName() const
{
    return m_openElements.isEmpty() ? QString() : m_openElements.last().tagName;
}

bool PropertyFileSourceXmlStream::hasAttribute(const QString& name) const
{
    return !m_openElements.isEmpty() && m_openElements.last().attributes.hasAttribute(name);
}

QString PropertyFileSourceXmlStream::attribute(const QString& name) const
{
    if (m_openElements.isEmpty())
        return QString();
    return m_openElements.last().attributes.value(name).toString();
}

PropertyFileSource::Attributes PropertyFileSourceXmlStream::attributes() const
{
    Attributes result;
    if (m_openElements.isEmpty())
        return result;
    const QXmlStreamAttributes& attributes = m_openElements.last().attributes;
    result.reserve(attributes.size());
    for (const QXmlStreamAttribute& attribute : attributes)
        result.append({attribute.qualifiedName().toString(), attribute.value().toString()});
    return result;
}

QString PropertyFileSourceXmlStream::readText()
{
    QString text;
    closeCurrent(&text);
    return text;
}

bool PropertyFileSourceXmlStream::enterNextChild()
{
    if (m_openElements.isEmpty())
        return false;
    while (true) {
        readToken();
        switch (m_reader->tokenType()) {
        case QXmlStreamReader::StartElement:
            open();
            return true;
        case QXmlStreamReader::EndElement:
            m_openElements.removeLast();
            return false;
        case QXmlStreamReader::EndDocument:
        case QXmlStreamReader::Invalid:
            fail();
        default:
            break;
        }
    }
}

void PropertyFileSourceXmlStream::leaveElement()
{
    closeCurrent(nullptr);
}

void PropertyFileSourceXmlStream::closeCurrent(QString* text)
{
    if (m_openElements.isEmpty())
        return;
    const qsizetype base = m_openElements.size();
    int depth = 0;
    // Counted here rather than through the stack: the descendants' names and
    // attributes are of no use.
    while (true) {
        readToken();
        switch (m_reader->tokenType()) {
        case QXmlStreamReader::StartElement:
            if (base + ++depth > maxXmlDepth)
                failTooDeep();
            break;
        case QXmlStreamReader::EndElement:
            if (depth-- == 0) {
                m_openElements.removeLast();
                return;
            }
            break;
        case QXmlStreamReader::Characters:
            if (text)
                *text += m_reader->text();
            break;
        case QXmlStreamReader::EndDocument:
        case QXmlStreamReader::Invalid:
            fail();
        default:
            break;
        }
    }
}

void PropertyFileSourceXmlStream::failTooDeep()
{
    // The element tree of a document read by loadXmlDocument stops at the
    // same depth, counted from the document element.
    m_reader->raiseError(QStringLiteral("Elements are nested more than %1 levels deep").arg(maxXmlDepth));
    fail();
}

void PropertyFileSourceXmlStream::fail()
{
    throw Error(m_reader->errorString(), QString(), int(m_reader->lineNumber()));
}
