/*
 * Writes nested elements as indented XML text while they arrive, without building a document
 * first. m_open and m_names together form the stack of open elements. A start tag is held back
 * until beforeChild() or endElement() needs it, so attributes can still be added, replaced and
 * sorted; an attribute set after that is not written. The first text of an element is held back as
 * well, because blanks are kept only where they are the only child.
 */
#include "serialization/PropertyFileSinkXmlStream.h"

#include "core/Error.h"
#include "core/WorkPulse.h"
#include "serialization/XmlDocument.h"

#include <QCoreApplication>
#include <QDomDocument>
#include <QDomElement>

#include <algorithm>

namespace {

// Replaces the value if the name is already there, so no attribute is written twice; the search is
// linear.
void putAttribute(QList<QPair<QString, QString>>& attributes, const QString& name, const QString& value)
{
    for (QPair<QString, QString>& attribute : attributes) {
        if (attribute.first == name) {
            attribute.second = value;
            return;
        }
    }
    attributes.append({name, value});
}

// The digits QDomElement gives a number attribute; asked of QDomElement
// itself, so both writers agree whatever its rule is.
template <typename Number>
QString domNumber(Number value)
{
    QDomDocument document;
    QDomElement element = document.createElement(QStringLiteral("n"));
    element.setAttribute(QStringLiteral("v"), value);
    return element.attribute(QStringLiteral("v"));
}

} // namespace

// Passes the bytes on to the target and counts the line breaks among them, which gives
// requireXmlCharacters() its line number when there is no byte array to count in. The target is
// not owned and has to be open for writing itself.
class PropertyFileSinkXmlStream::LineCountingDevice : public QIODevice
{
public:
    explicit LineCountingDevice(QIODevice* target)
        : m_target(target)
    {
        // Unbuffered, so each write reaches writeData() at once and the count is up to date when
        // an error needs it.
        open(QIODevice::WriteOnly | QIODevice::Unbuffered);
    }
    qsizetype lines() const { return m_lines; }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 size) override
    {
        m_lines += std::count(data, data + size, '\n');
        return m_target->write(data, size);
    }

private:
    QIODevice* const m_target;
    qsizetype m_lines = 0;
};

PropertyFileSinkXmlStream::PropertyFileSinkXmlStream(QByteArray* output)
    : m_output(output)
    , m_writer(output)
{
    m_writer.setAutoFormatting(true);
    m_writer.setAutoFormattingIndent(-1);
}

// m_writer is built from m_device, so m_device has to be declared before it in the class.
PropertyFileSinkXmlStream::PropertyFileSinkXmlStream(QIODevice* output)
    : m_device(std::make_unique<LineCountingDevice>(output))
    , m_writer(m_device.get())
{
    m_writer.setAutoFormatting(true);
    // A negative indent means tabs: one for each level.
    m_writer.setAutoFormattingIndent(-1);
}

PropertyFileSinkXmlStream::~PropertyFileSinkXmlStream() = default;

// Root attributes are merged in when the root's start tag is written, and there replace attributes
// of the same name set through setAttribute().
void PropertyFileSinkXmlStream::setRootAttribute(const QString& name, const QString& value)
{
    putAttribute(m_rootAttributes, name, value);
}

// Has to be called before the root element is started, since startElement() then counts the
// comment as a child.
void PropertyFileSinkXmlStream::setRootComment(const QString& comment)
{
    m_rootComment = comment;
    m_hasRootComment = true;
}

void PropertyFileSinkXmlStream::startElement(const QString& name)
{
    WorkPulse::beat();
    if (!m_documentStarted) {
        m_writer.writeStartDocument(QStringLiteral("1.0"));
        m_writer.writeCharacters(QStringLiteral("\n"));
        m_documentStarted = true;
    } else {
        // Must run before the new name is pushed: it writes the parent's start tag, which takes
        // its name from m_names.last().
        beforeChild();
    }
    m_names.append(name);
    m_open.append(OpenElement());
    // The comment goes in as the document element's first child.
    if (m_open.size() == 1 && m_hasRootComment)
        m_open.last().children = 1;
}

void PropertyFileSinkXmlStream::setAttribute(const QString& name, const QString& value)
{
    putAttribute(m_open.last().attributes, name, value);
}

void PropertyFileSinkXmlStream::setAttribute(const QString& name, double value)
{
    setAttribute(name, domNumber(value));
}

void PropertyFileSinkXmlStream::setAttribute(const QString& name, float value)
{
    setAttribute(name, domNumber(value));
}

void PropertyFileSinkXmlStream::addTextElement(const QString& name, const QString& text)
{
    startElement(name);
    setText(text);
    endElement();
}

// The first text only waits in the element. A second one makes beforeChild() write the first, and
// then goes out directly, as neither is the only child any more.
void PropertyFileSinkXmlStream::setText(const QString& text)
{
    OpenElement& element = m_open.last();
    if (element.children == 0) {
        // Only the next event tells whether it stays the only child.
        element.children = 1;
        element.hasPendingText = true;
        element.pendingText = text;
        return;
    }
    beforeChild();
    writeText(text, false);
}

void PropertyFileSinkXmlStream::endElement()
{
    OpenElement& element = m_open.last();
    // An element without children still has its start tag pending here. If its text is empty too,
    // nothing comes between start and end.
    writeStartTag(element);
    if (element.hasPendingText) {
        writeText(element.pendingText, true);
        element.hasPendingText = false;
    }
    m_writer.writeEndElement();
    m_open.removeLast();
    m_names.removeLast();
    if (m_open.isEmpty())
        m_writer.writeEndDocument();
}

// Does nothing from the second call on. element must be the innermost one, because the name and
// the test for the root are taken from the top of the stack.
void PropertyFileSinkXmlStream::writeStartTag(OpenElement& element)
{
    if (element.started)
        return;
    element.started = true;
    const bool root = m_open.size() == 1;
    if (root) {
        for (const QPair<QString, QString>& attribute : std::as_const(m_rootAttributes))
            putAttribute(element.attributes, attribute.first, attribute.second);
    }
    // Makes the output independent of the order of the setAttribute() calls. The comparison goes
    // by character code, so B comes before a.
    std::sort(element.attributes.begin(), element.attributes.end(),
              [](const QPair<QString, QString>& a, const QPair<QString, QString>& b) {
                  return QString::compare(a.first, b.first, Qt::CaseSensitive) < 0;
              });
    m_writer.writeStartElement(m_names.last());
    for (const QPair<QString, QString>& attribute : std::as_const(element.attributes)) {
        requireXmlCharacters(attribute.second);
        m_writer.writeAttribute(attribute.first, attribute.second);
    }
    element.attributes.clear();
    if (root && m_hasRootComment)
        m_writer.writeComment(m_rootComment);
}

// Call this before writing any further child of the innermost element. It writes what was held
// back, start tag first, and treats the waiting text as one child among several, so blanks alone
// are dropped.
void PropertyFileSinkXmlStream::beforeChild()
{
    OpenElement& element = m_open.last();
    writeStartTag(element);
    if (element.hasPendingText) {
        writeText(element.pendingText, false);
        element.hasPendingText = false;
        element.pendingText.clear();
    }
    ++element.children;
}

// Two blanks as the only child are written; the same blanks beside another child are dropped, and
// so is an empty text in either case.
void PropertyFileSinkXmlStream::writeText(const QString& text, bool onlyChild)
{
    // The document writer's rule: the writer's indentation replaces layout
    // text, but a value of blanks alone in its element stays.
    if (text.simplified().isEmpty() && !(onlyChild && !text.isEmpty()))
        return;
    requireXmlCharacters(text);
    m_writer.writeCharacters(text);
}

// Runs before the text is handed to the writer, so the line breaks written so far tell where the
// text starts. With 4 of them written and one more in the text before the character, the line is 4
// + 1 + 1 = 6.
void PropertyFileSinkXmlStream::requireXmlCharacters(const QString& text) const
{
    const QByteArray utf8 = utf8ForXmlCheck(text);
    const qsizetype at = firstCharacterXmlCannotHold(utf8);
    if (at < 0)
        return;
    // The excerpt stays on the character's own line and within 60 bytes: at 100 with the line
    // starting at 30 it begins at 40, at 10 with no line break before it at 0.
    const qsizetype lineStart = utf8.lastIndexOf('\n', at) + 1;
    const qsizetype excerptStart = qMax(lineStart, at - 60);
    const QString before = QString::fromUtf8(utf8.mid(excerptStart, at - excerptStart)).trimmed();
    const qsizetype written = m_output ? m_output->count('\n') : m_device->lines();
    const qsizetype line = written + utf8.left(at).count('\n') + 1;
    //: %1 is a line number, %2 the text before the character.
    throw Error(QCoreApplication::translate("DataModelWriter",
                                            "Cannot write the XML data: line %1 holds a character that XML "
                                            "cannot hold, after '%2'. Remove the character.")
                    .arg(QString::number(line), before));
}
