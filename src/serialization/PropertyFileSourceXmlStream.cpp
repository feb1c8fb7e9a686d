#include "serialization/PropertyFileSourceXmlStream.h"

#include "core/Error.h"
#include "core/WorkPulse.h"
#include "serialization/XmlDocument.h"

#include <QHash>
#include <QXmlStreamReader>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <exception>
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
    // stop, for the check of the whole document before its tokens, which
    // takes no lock.
    std::atomic<bool> stopping{false};
    bool finished = false;
    // The tokens came from the bytes, which were read to the end.
    bool readsToEnd = false;
    // Handed over before the check of the whole document (expectsPlain).
    bool expectsPlain = false;
    // Those tokens stopped where the document was not plain after all.
    bool notPlain = false;
    // What the thread threw (running out of memory): thrown on the caller's
    // thread once it has taken the tokens before it. A throw that left the
    // thread would end the program.
    std::exception_ptr error;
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

bool isNameStart(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}

bool isNameChar(char c)
{
    return isNameStart(c) || (c >= '0' && c <= '9') || c == '.' || c == '-';
}

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n';
}

// The length of the character at p (end excluded) that XML 1.0 allows in
// text, in strict UTF-8; 0 for anything else. Carriage returns, which the
// reader turns into line feeds, count as not allowed too.
qsizetype plainCharacterLength(const char* p, const char* end)
{
    const uchar c = uchar(*p);
    if (c < 0x80)
        return c >= 0x20 || c == '\t' || c == '\n' ? 1 : 0;
    qsizetype length = 0;
    char32_t code = 0;
    char32_t least = 0;
    if ((c & 0xE0) == 0xC0) {
        length = 2;
        code = c & 0x1F;
        least = 0x80;
    } else if ((c & 0xF0) == 0xE0) {
        length = 3;
        code = c & 0x0F;
        least = 0x800;
    } else if ((c & 0xF8) == 0xF0) {
        length = 4;
        code = c & 0x07;
        least = 0x10000;
    } else {
        return 0;
    }
    if (end - p < length)
        return 0;
    for (qsizetype k = 1; k < length; ++k) {
        const uchar next = uchar(p[k]);
        if ((next & 0xC0) != 0x80)
            return 0;
        code = (code << 6) | (next & 0x3F);
    }
    // C1 controls and the two noncharacters are left to the reader's rules.
    if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF) || code == 0xFFFE || code == 0xFFFF
        || code <= 0x9F)
        return 0;
    return length;
}

// Reads the content of a document element, from behind its start tag to
// the end of the document, in the plain form this program's writer gives:
// elements without attributes, text with the five predefined entities,
// comments, nothing else. False at the first thing outside that form, or
// anything the stream reader would refuse, which that reader is then left
// to read. With Emit, each token goes to sink, which answers false to stop;
// without, a set stopping stops it at the next tag (false).
template <bool Emit, typename Sink>
bool scanPlainXml(QByteArrayView content, QByteArrayView rootName, Sink&& sink,
                  const std::atomic<bool>* stopping = nullptr)
{
    const char* const begin = content.data();
    const char* const end = begin + content.size();
    const char* p = begin;
    std::vector<QByteArrayView> open;
    // The text since the last tag: decoded up to run, bytes from run on.
    QString decoded;
    const char* run = nullptr;
    bool inText = false;
    bool entities = false;
    const auto emitToken = [&](QXmlStreamReader::TokenType type, QByteArrayView bytes, QString text = QString()) {
        PropertyFileSourceXmlStream::Token token;
        token.type = type;
        token.bytes = bytes;
        token.text = std::move(text);
        return sink(std::move(token));
    };
    const auto flushText = [&](const char* at) {
        if (!inText)
            return true;
        inText = false;
        if constexpr (Emit) {
            const QByteArrayView bytes(run, at - run);
            // Only a text with entities is decoded here; any other stays a
            // view that the walk decodes if it wants the text at all.
            if (!entities)
                return emitToken(QXmlStreamReader::Characters, bytes);
            QString text = decoded + QString::fromUtf8(bytes);
            decoded.clear();
            entities = false;
            return emitToken(QXmlStreamReader::Characters, QByteArrayView(), std::move(text));
        }
        return true;
    };
    // A comment at p; false when it is not one the reader takes.
    const auto skipComment = [&]() {
        if (end - p < 7 || QByteArrayView(p, 4) != QByteArrayView("<!--"))
            return false;
        const QByteArrayView rest(p + 4, end - p - 4);
        const qsizetype close = rest.indexOf(QByteArrayView("-->"));
        if (close < 0 || rest.indexOf(QByteArrayView("--")) != close)
            return false;
        for (const char* c = p + 4; c < p + 4 + close;) {
            const qsizetype length = plainCharacterLength(c, end);
            if (length == 0)
                return false;
            c += length;
        }
        p += 4 + close + 3;
        return true;
    };
    const auto nameAt = [&](const char* start) {
        const char* c = start;
        if (c >= end || !isNameStart(*c))
            return QByteArrayView();
        while (c < end && isNameChar(*c))
            ++c;
        return QByteArrayView(start, c - start);
    };
    while (p < end) {
        const char c = *p;
        if (c == '<') {
            if (!flushText(p) || end - p < 2)
                return false;
            if (stopping && stopping->load(std::memory_order_relaxed))
                return false;
            if (p[1] == '/') {
                const QByteArrayView name = nameAt(p + 2);
                const char* after = p + 2 + name.size();
                if (name.isEmpty() || after >= end || *after != '>')
                    return false;
                if (open.empty()) {
                    if (name != rootName)
                        return false;
                    if (Emit && !emitToken(QXmlStreamReader::EndElement, QByteArrayView()))
                        return true;
                    // Behind the document element only blanks and comments.
                    p = after + 1;
                    while (p < end) {
                        if (isBlank(*p))
                            ++p;
                        else if (!skipComment())
                            return false;
                    }
                    if (Emit)
                        emitToken(QXmlStreamReader::EndDocument, QByteArrayView());
                    return true;
                }
                if (open.back() != name)
                    return false;
                open.pop_back();
                if (Emit && !emitToken(QXmlStreamReader::EndElement, QByteArrayView()))
                    return true;
                p = after + 1;
            } else if (p[1] == '!') {
                if (!skipComment())
                    return false;
            } else {
                const QByteArrayView name = nameAt(p + 1);
                const char* after = p + 1 + name.size();
                if (name.isEmpty() || after >= end)
                    return false;
                const bool empty = *after == '/';
                if (empty ? end - after < 2 || after[1] != '>' : *after != '>')
                    return false;
                if (Emit && !emitToken(QXmlStreamReader::StartElement, name))
                    return true;
                if (empty) {
                    if (Emit && !emitToken(QXmlStreamReader::EndElement, QByteArrayView()))
                        return true;
                    p = after + 2;
                } else {
                    // Deeper than the reader is allowed to go: its refusal
                    // is the one to give.
                    if (open.size() > size_t(maxXmlDepth))
                        return false;
                    open.push_back(name);
                    p = after + 1;
                }
            }
            continue;
        }
        if (!inText) {
            inText = true;
            run = p;
        }
        if (c == '&') {
            static const std::pair<QByteArrayView, QChar> predefined[] = {
                {"&amp;", QLatin1Char('&')}, {"&lt;", QLatin1Char('<')}, {"&gt;", QLatin1Char('>')},
                {"&quot;", QLatin1Char('"')}, {"&apos;", QLatin1Char('\'')}};
            const QByteArrayView rest(p, end - p);
            const auto* found = std::find_if(std::cbegin(predefined), std::cend(predefined),
                                             [&](const auto& entity) { return rest.startsWith(entity.first); });
            if (found == std::cend(predefined))
                return false;
            if constexpr (Emit) {
                decoded += QString::fromUtf8(QByteArrayView(run, p - run));
                decoded += found->second;
            }
            entities = true;
            p += found->first.size();
            run = p;
            continue;
        }
        // "]]>" may not stand in text.
        if (c == ']' && end - p >= 3 && p[1] == ']' && p[2] == '>')
            return false;
        const qsizetype length = plainCharacterLength(p, end);
        if (length == 0)
            return false;
        p += length;
    }
    // The document ends inside its element.
    return false;
}

} // namespace

PropertyFileSourceXmlStream::PropertyFileSourceXmlStream(QXmlStreamReader* reader, bool readsAhead,
                                                         QByteArrayView document, bool expectsPlain)
    : m_reader(reader)
{
    open();
    if (!readsAhead)
        return;
    // Where the document element's start tag ends: the reader's offset
    // counts characters, which are bytes while all before them is ASCII.
    QByteArrayView content;
    QByteArray rootName;
    const qint64 offset = reader->characterOffset();
    // A document type may declare entities and attribute defaults.
    if (!document.isEmpty() && offset > 0 && offset <= document.size() && document.at(offset - 1) == '>'
        && std::all_of(document.cbegin(), document.cbegin() + offset, [](char c) { return uchar(c) < 0x80; })
        && !document.first(offset).contains(QByteArrayView("<!"))) {
        content = document.sliced(offset);
        rootName = m_openElements.constLast().tagName.toLatin1();
    }
    m_ahead = std::make_unique<ReadAhead>();
    ReadAhead* ahead = m_ahead.get();
    ahead->expectsPlain = expectsPlain && !content.isNull();
    ahead->thread = std::thread([reader, ahead, content, rootName] {
        try {
            readAhead(reader, ahead, content, rootName, ahead->expectsPlain);
        } catch (...) {
            const std::lock_guard<std::mutex> lock(ahead->mutex);
            ahead->error = std::current_exception();
            ahead->finished = true;
            ahead->changed.notify_all();
        }
    });
}

void PropertyFileSourceXmlStream::readAhead(QXmlStreamReader* reader, ReadAhead* ahead, QByteArrayView content,
                                            const QByteArray& rootName, bool expectsPlain)
{
    std::vector<Token> block;
    block.reserve(ReadAhead::blockSize);
    // Hands the block over when full or last; false when told to stop.
    const auto handOver = [&](bool last) {
        if (!last && block.size() < ReadAhead::blockSize)
            return true;
        std::unique_lock<std::mutex> lock(ahead->mutex);
        ahead->changed.wait(lock, [ahead] { return ahead->stop || ahead->blocks.size() < ReadAhead::maxBlocks; });
        if (ahead->stop)
            return false;
        ahead->blocks.push_back(std::move(block));
        block = std::vector<Token>();
        block.reserve(ReadAhead::blockSize);
        ahead->changed.notify_all();
        return true;
    };
    if (expectsPlain) {
        bool handedOverToEnd = false;
        const bool plain = scanPlainXml<true>(content, rootName, [&](Token&& token) {
            const bool last = token.type == QXmlStreamReader::EndDocument;
            block.push_back(std::move(token));
            if (!handOver(last))
                return false;
            handedOverToEnd = last;
            return true;
        });
        const std::lock_guard<std::mutex> lock(ahead->mutex);
        ahead->notPlain = !plain;
        ahead->readsToEnd = plain && handedOverToEnd;
        ahead->finished = true;
        ahead->changed.notify_all();
        return;
    }
    const auto plainSink = [](Token&&) { return true; };
    const bool plain = !content.isNull() && scanPlainXml<false>(content, rootName, plainSink, &ahead->stopping);
    if (ahead->stopping.load()) {
        const std::lock_guard<std::mutex> lock(ahead->mutex);
        ahead->finished = true;
        ahead->changed.notify_all();
        return;
    }
    if (plain) {
        {
            const std::lock_guard<std::mutex> lock(ahead->mutex);
            ahead->readsToEnd = true;
        }
        scanPlainXml<true>(content, rootName, [&](Token&& token) {
            const bool last = token.type == QXmlStreamReader::EndDocument;
            block.push_back(std::move(token));
            return handOver(last);
        });
        const std::lock_guard<std::mutex> lock(ahead->mutex);
        ahead->finished = true;
        ahead->changed.notify_all();
        return;
    }
    QList<QString> names;
    QList<QString> blanks;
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
        if (!handOver(last))
            break;
    }
    const std::lock_guard<std::mutex> lock(ahead->mutex);
    ahead->finished = true;
    ahead->changed.notify_all();
}

PropertyFileSourceXmlStream::~PropertyFileSourceXmlStream()
{
    finishReadAhead();
}

void PropertyFileSourceXmlStream::finishReadAhead(bool atEnd)
{
    if (!m_ahead)
        return;
    {
        std::unique_lock<std::mutex> lock(m_ahead->mutex);
        // What follows the document element is left to check; without that
        // check the caller would read the whole document again.
        if (!atEnd || !m_ahead->expectsPlain) {
            m_ahead->stop = true;
            m_ahead->stopping.store(true);
        }
        m_ahead->changed.notify_all();
        // After a cancel or an error the thread may be far from a block's
        // end: the window repaints meanwhile. Never throws: this also runs
        // in the destructor while the cancel unwinds.
        while (!m_ahead->finished) {
            lock.unlock();
            WorkPulse::beatWithoutCancel();
            lock.lock();
            if (!m_ahead->finished)
                m_ahead->changed.wait_for(lock, std::chrono::milliseconds(5));
        }
    }
    m_ahead->thread.join();
    m_checkedToEnd = m_ahead->readsToEnd;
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
        m_openElements.append(
            {m_token->bytes.isNull() ? m_token->name : sharedTagName(m_token->bytes), m_token->attributes});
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

QString PropertyFileSourceXmlStream::sharedTagName(QByteArrayView utf8)
{
    // Views into the document, which outlives the source.
    const auto found = m_tagNamesByBytes.constFind(utf8);
    if (found != m_tagNamesByBytes.constEnd())
        return *found;
    QString name = QString::fromUtf8(utf8);
    if (m_tagNamesByBytes.size() < maxSharedTagNames)
        m_tagNamesByBytes.insert(utf8, name);
    return name;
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
    // A wait beats only once it has lasted: the thread hands over a block
    // every few hundred microseconds, and beats of the walk are counted by
    // tokens, the same at every read of a document. The clock is read only
    // when the block is used up: once per token it was a tenth of the read.
    std::chrono::steady_clock::time_point waitStart;
    if (m_next >= m_block.size())
        waitStart = std::chrono::steady_clock::now();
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
            if (m_ahead->finished) {
                if (m_ahead->error)
                    std::rethrow_exception(m_ahead->error);
                if (m_ahead->notPlain) {
                    m_notPlain = true;
                    throw Error(QStringLiteral("The document is not in the plain form."), QString(), -1);
                }
                throw Error(QStringLiteral("Premature end of document."), QString(), -1);
            }
            m_ahead->changed.wait_for(lock, std::chrono::milliseconds(20));
        }
        if (std::chrono::steady_clock::now() - waitStart >= std::chrono::milliseconds(100))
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

void PropertyFileSourceXmlStream::Text::append(const Token* token)
{
    if (token->bytes.isNull()) {
        append(QStringView(token->text));
        return;
    }
    if (pieces == 0) {
        bytes = token->bytes;
        pieces = 1;
        return;
    }
    append(QStringView(QString::fromUtf8(token->bytes)));
}

void PropertyFileSourceXmlStream::Text::append(QStringView piece)
{
    if (!bytes.isNull()) {
        text = QString::fromUtf8(bytes);
        bytes = QByteArrayView();
    }
    text += piece;
    ++pieces;
}

QString PropertyFileSourceXmlStream::Text::toString() const
{
    return bytes.isNull() ? text : QString::fromUtf8(bytes);
}

QString PropertyFileSourceXmlStream::readText()
{
    Text text;
    closeCurrent(&text);
    return text.toString();
}

QString PropertyFileSourceXmlStream::readPooledText(StringPool& pool)
{
    Text text;
    closeCurrent(&text);
    // The usual value: one piece of the bytes, found in the pool by them
    // without making a string.
    return text.bytes.isNull() ? pool.pooled(text.text) : pool.fromUtf8(text.bytes);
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
                finishReadAhead(true);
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

bool PropertyFileSourceXmlStream::peekFlatElement(FlatFields& fields)
{
    fields.clear();
    if (!m_ahead || m_openElements.isEmpty() || m_openElements.size() >= maxXmlDepth)
        return false;
    // Tokens of the plain form only: a start tag's name and a text are then
    // views into the document, and no attribute or entity stands anywhere.
    bool inField = false;
    bool fieldHasText = false;
    for (size_t i = m_next; i < m_block.size(); ++i) {
        const Token& token = m_block[i];
        switch (token.type) {
        case QXmlStreamReader::StartElement:
            if (inField || token.bytes.isNull() || fields.size() == maxFlatFields)
                return false;
            fields.append({token.bytes, QByteArrayView()});
            inField = true;
            fieldHasText = false;
            break;
        case QXmlStreamReader::EndElement:
            if (!inField) {
                m_flatEnd = i + 1;
                return true;
            }
            inField = false;
            break;
        case QXmlStreamReader::Characters:
            // Blanks between the children are no one's text.
            if (!inField)
                break;
            if (fieldHasText || token.bytes.isNull())
                return false;
            fields.last().text = token.bytes;
            fieldHasText = true;
            break;
        default:
            return false;
        }
    }
    return false;
}

void PropertyFileSourceXmlStream::leaveFlatElement()
{
    // Once for the element, where the walk beats once per token.
    WorkPulse::beat();
    m_next = m_flatEnd;
    m_token = &m_block[m_next - 1];
    m_openElements.removeLast();
    if (m_openElements.isEmpty())
        finishReadAhead(true);
}

void PropertyFileSourceXmlStream::closeCurrent(Text* text)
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
                    finishReadAhead(true);
                return;
            }
            break;
        case QXmlStreamReader::Characters:
            if (text) {
                if (m_ahead)
                    text->append(m_token);
                else
                    text->append(m_reader->text());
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
