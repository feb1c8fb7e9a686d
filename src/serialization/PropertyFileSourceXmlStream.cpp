#include "serialization/PropertyFileSourceXmlStream.h"

#include "core/Error.h"
#include "core/WorkPulse.h"
#include "serialization/XmlDocument.h"

#include <QXmlStreamReader>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

struct PropertyFileSourceXmlStream::ReadAhead {
    // Bounds the tokens held between the threads, a few megabytes at most.
    static constexpr size_t blockSize = 512;
    static constexpr size_t maxBlocks = 64;

    std::mutex mutex;
    std::condition_variable changed;
    std::deque<std::vector<Token>> blocks;
    bool stop = false;
    bool finished = false;
    std::thread thread;
};

namespace {

// One copy of each of a few strings that repeat for every element (tag
// names, the indentation between elements), not a string per token.
QString sharedString(QList<QString>& known, QStringView text)
{
    for (const QString& string : std::as_const(known)) {
        if (string == text)
            return string;
    }
    QString copy = text.toString();
    if (known.size() < 64)
        known.append(copy);
    return copy;
}

} // namespace

PropertyFileSourceXmlStream::PropertyFileSourceXmlStream(QXmlStreamReader* reader, bool readsAhead)
    : m_reader(reader)
{
    open();
    if (!readsAhead)
        return;
    m_ahead = std::make_unique<ReadAhead>();
    ReadAhead* ahead = m_ahead.get();
    ahead->thread = std::thread([reader, ahead] {
        QList<QString> names;
        QList<QString> blanks;
        std::vector<Token> block;
        block.reserve(ReadAhead::blockSize);
        bool last = false;
        while (!last) {
            Token token;
            token.type = reader->readNext();
            switch (token.type) {
            case QXmlStreamReader::StartElement:
                token.name = sharedString(names, reader->qualifiedName());
                token.attributes = reader->attributes();
                token.line = reader->lineNumber();
                break;
            case QXmlStreamReader::Characters:
                token.text = reader->isWhitespace() ? sharedString(blanks, reader->text()) : reader->text().toString();
                break;
            case QXmlStreamReader::Invalid:
                token.text = reader->errorString();
                token.line = reader->lineNumber();
                last = true;
                break;
            case QXmlStreamReader::EndDocument:
                last = true;
                break;
            case QXmlStreamReader::EndElement:
                break;
            default:
                // Nothing the walk looks at.
                continue;
            }
            block.push_back(std::move(token));
            if (!last && block.size() < ReadAhead::blockSize)
                continue;
            std::unique_lock<std::mutex> lock(ahead->mutex);
            ahead->changed.wait(lock, [ahead] { return ahead->stop || ahead->blocks.size() < ReadAhead::maxBlocks; });
            if (ahead->stop)
                break;
            ahead->blocks.push_back(std::move(block));
            block = std::vector<Token>();
            block.reserve(ReadAhead::blockSize);
            ahead->changed.notify_all();
        }
        const std::lock_guard<std::mutex> lock(ahead->mutex);
        ahead->finished = true;
        ahead->changed.notify_all();
    });
}

PropertyFileSourceXmlStream::~PropertyFileSourceXmlStream()
{
    finishReadAhead();
}

void PropertyFileSourceXmlStream::finishReadAhead()
{
    if (!m_ahead)
        return;
    {
        const std::lock_guard<std::mutex> lock(m_ahead->mutex);
        m_ahead->stop = true;
        m_ahead->changed.notify_all();
    }
    m_ahead->thread.join();
    m_ahead.reset();
    m_block = std::vector<Token>();
    m_next = 0;
    m_token = nullptr;
}

QXmlStreamReader::TokenType PropertyFileSourceXmlStream::tokenType() const
{
    if (m_ahead)
        return m_token ? m_token->type : QXmlStreamReader::NoToken;
    return m_reader->tokenType();
}

void PropertyFileSourceXmlStream::open()
{
    if (m_openElements.size() >= maxXmlDepth)
        failTooDeep();
    if (m_ahead) {
        m_openElements.append({m_token->name, m_token->attributes});
        return;
    }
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
    if (!m_ahead) {
        m_reader->readNext();
        if (m_reader->hasError())
            fail();
        return;
    }
    while (m_next >= m_block.size()) {
        {
            std::unique_lock<std::mutex> lock(m_ahead->mutex);
            if (!m_ahead->blocks.empty()) {
                m_block = std::move(m_ahead->blocks.front());
                m_ahead->blocks.pop_front();
                m_next = 0;
                m_ahead->changed.notify_all();
                break;
            }
            // The thread stops after the end or an error, which the walk
            // never reads past.
            if (m_ahead->finished)
                throw Error(QStringLiteral("Premature end of document."), QString(), -1);
            m_ahead->changed.wait_for(lock, std::chrono::milliseconds(20));
        }
        WorkPulse::beat();
    }
    m_token = &m_block[m_next++];
    if (m_token->type == QXmlStreamReader::Invalid)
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
        switch (tokenType()) {
        case QXmlStreamReader::StartElement:
            open();
            return true;
        case QXmlStreamReader::EndElement:
            m_openElements.removeLast();
            if (m_openElements.isEmpty())
                finishReadAhead();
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
        switch (tokenType()) {
        case QXmlStreamReader::StartElement:
            if (base + ++depth > maxXmlDepth)
                failTooDeep();
            break;
        case QXmlStreamReader::EndElement:
            if (depth-- == 0) {
                m_openElements.removeLast();
                if (m_openElements.isEmpty())
                    finishReadAhead();
                return;
            }
            break;
        case QXmlStreamReader::Characters:
            if (text) {
                if (m_ahead)
                    *text += m_token->text;
                else
                    *text += m_reader->text();
            }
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
    const QString message = QStringLiteral("Elements are nested more than %1 levels deep").arg(maxXmlDepth);
    if (m_ahead)
        throw Error(message, QString(), int(m_token->line));
    m_reader->raiseError(message);
    fail();
}

void PropertyFileSourceXmlStream::fail()
{
    if (m_ahead)
        throw Error(m_token->text, QString(), int(m_token->line));
    throw Error(m_reader->errorString(), QString(), int(m_reader->lineNumber()));
}
