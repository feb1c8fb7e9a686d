/*
 * Reads a text document by one forward scan, on demand. readHeader must succeed first: it checks
 * the signature line and puts the root level on the stack that next() works from. next() then
 * reads one entry by the rules of the innermost level, while a container's content waits until the
 * caller enters or skips it. enter() and leave() push and pop levels, and skipToContainerEnd runs
 * over unread content with the same scanning helpers. They share one position, whose line start is
 * tracked for error messages.
 */
#include "serialization/PropertyTextSourceBuffer.h"

#include "core/Error.h"
#include "core/StringTools.h"

#include <QObject>

#include <vector>

namespace {

// Carriage return is a blank, so in a header line ending in CR LF the metadata loop stops at the
// line feed.
bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r';
}

bool isWhiteSpace(char c)
{
    return isBlank(c) || c == '\n';
}

// An equals sign does not end a bare value: "a=b=c" is key "a" with value "b=c".
bool endsBare(char c)
{
    return isWhiteSpace(c) || c == ']' || c == '}';
}

bool endsName(char c)
{
    return endsBare(c) || c == '=';
}

} // namespace

PropertyTextSourceBuffer::PropertyTextSourceBuffer(const QByteArray& bytes)
    : m_bytes(bytes)
{
    // Quoted strings are decoded over their own bytes, which must not be the
    // caller's; nothing resizes the copy afterwards.
    m_bytes.detach();
    m_data = m_bytes.data();
    m_size = int(m_bytes.size());
}

PropertyTextSourceBuffer::~PropertyTextSourceBuffer() = default;

void PropertyTextSourceBuffer::newLine(int lineFeedIndex)
{
    ++m_line;
    m_lineStart = lineFeedIndex + 1;
}

void PropertyTextSourceBuffer::skipBlanks()
{
    while (!atEnd() && isBlank(m_data[m_position]))
        ++m_position;
}

void PropertyTextSourceBuffer::skipWhiteSpace()
{
    while (!atEnd() && isWhiteSpace(m_data[m_position])) {
        if (m_data[m_position] == '\n')
            newLine(m_position);
        ++m_position;
    }
}

QByteArrayView PropertyTextSourceBuffer::scanName()
{
    const int start = m_position;
    while (!atEnd() && !endsName(m_data[m_position]))
        ++m_position;
    return QByteArrayView(m_data + start, m_position - start);
}

QByteArrayView PropertyTextSourceBuffer::scanBare()
{
    const int start = m_position;
    while (!atEnd() && !endsBare(m_data[m_position]))
        ++m_position;
    return QByteArrayView(m_data + start, m_position - start);
}

QByteArrayView PropertyTextSourceBuffer::readName()
{
    const QByteArrayView name = scanName();
    if (name.isEmpty())
        error(QStringLiteral("expected a name"));
    return name;
}

QByteArrayView PropertyTextSourceBuffer::readBare()
{
    const QByteArrayView text = scanBare();
    if (text.isEmpty())
        error(QStringLiteral("expected a value"));
    return text;
}

// Takes decimal digits alone, so a sign is refused, while leading zeros pass: "007" is 7.
int PropertyTextSourceBuffer::headerNumber(QByteArrayView text, const QString& field)
{
    if (text.isEmpty())
        error(tr("header field '%1' is empty").arg(field));
    qint64 number = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            error(tr("header field '%1' is not a number").arg(field));
        number = number * 10 + (c - '0');
        // Checked after each digit, so the 64-bit sum cannot overflow: "2147483648" fails at its
        // last digit, where 214748364 * 10 + 8 passes the int limit.
        if (number > 2147483647)
            error(tr("header field '%1' is out of range").arg(field));
    }
    if (number == 0)
        error(tr("header field '%1' must be at least 1").arg(field));
    return int(number);
}

// If the first text is not a "!ptf" signature the answer is false; from there on a fault throws.
// Metadata with an unknown name is read and ignored, and of a repeated name the last value counts.
bool PropertyTextSourceBuffer::readHeader(QByteArrayView& documentType, int& formatVersion, int& schema,
                                          QByteArrayView& appVersion)
{
    m_position = 0;
    m_line = 1;
    m_lineStart = 0;
    // The byte order mark is left out of the column count: a "!" at byte index 3 is column 3 - 3 +
    // 1 = 1.
    if (m_size > 2 && m_bytes.startsWith("\xEF\xBB\xBF"))
        m_position = m_lineStart = 3;
    // The same bytes the project file sniffer passes over, so a file that it
    // takes for the text form is read as one; line feeds count, so errors
    // name the header's real line.
    while (!atEnd()) {
        const char c = m_data[m_position];
        if (c == '\n')
            newLine(m_position);
        else if (c != ' ' && (c < 9 || c > 13))
            break;
        ++m_position;
    }
    if (atEnd() || m_data[m_position] != '!')
        return false;
    ++m_position;
    const QByteArrayView signature = scanName();
    if (signature.size() < 3 || !signature.startsWith("ptf"))
        return false;
    const QByteArrayView rest = signature.sliced(3);
    if (!rest.startsWith('-'))
        error(QStringLiteral("malformed header: signature token must be '!ptf-<format>'"));
    const int format = headerNumber(rest.sliced(1), QStringLiteral("format"));
    if (format > 1)
        error(QStringLiteral("file uses a newer, unknown text format"));
    formatVersion = format;

    skipBlanks();
    documentType = readName();

    schema = -1;
    appVersion = QByteArrayView();
    bool schemaSeen = false;
    for (;;) {
        skipBlanks();
        // The line feed is left unread; next() passes and counts it.
        if (atEnd() || m_data[m_position] == '\n' || m_data[m_position] == '\0')
            break;
        const QByteArrayView name = readName();
        if (byteAt(m_position) != '=')
            error(QStringLiteral("malformed header metadata (expected key=value)"));
        ++m_position;
        const QByteArrayView text = readBare();
        if (name == "schema") {
            schema = headerNumber(text, QStringLiteral("schema"));
            schemaSeen = true;
        } else if (name == "app") {
            appVersion = text;
        }
    }
    if (!schemaSeen)
        error(QStringLiteral("header is missing the schema field"));

    // next() uses the last level without a check, so the root level must be there before the walk
    // starts.
    m_levels.clear();
    m_levels.append(Level());
    m_rootSeen = false;
    clearEntry();
    return true;
}

void PropertyTextSourceBuffer::clearEntry()
{
    m_key = QByteArrayView();
    m_kind = Kind::Scalar;
    m_value = QByteArrayView();
    m_typeName = QByteArrayView();
    m_typeNameLooked = false;
    m_containerPending = false;
}

bool PropertyTextSourceBuffer::next()
{
    // A container the caller neither entered nor skipped is passed over, so
    // the walk stays in step with the document.
    if (m_containerPending)
        skipValue();
    skipWhiteSpace();
    const bool missing = atEnd() || m_data[m_position] == '\0';
    Level& level = m_levels.last();
    // The closing bracket is consumed once and marks the level finished, so further calls keep
    // returning false until leave().
    if (level.finished)
        return false;
    switch (level.kind) {
    case Level::Object:
        if (missing)
            error(QStringLiteral("unexpected end of file inside an object"));
        // Tested before clearEntry, so at the end the last entry stays current. A "]" here does
        // not close the object: readName finds no name and throws.
        if (m_data[m_position] == '}') {
            ++m_position;
            level.finished = true;
            return false;
        }
        clearEntry();
        m_key = readName();
        if (byteAt(m_position) == '=') {
            ++m_position;
            readValue();
        } else {
            m_kind = Kind::KeyOnly;
        }
        return true;
    case Level::List:
        if (missing)
            error(QStringLiteral("unexpected end of file inside a list"));
        if (m_data[m_position] == ']') {
            ++m_position;
            level.finished = true;
            return false;
        }
        clearEntry();
        readValue();
        return true;
    default:
        if (missing) {
            level.finished = true;
            return false;
        }
        if (m_rootSeen)
            error(QStringLiteral("unexpected content after the root object"));
        clearEntry();
        readValue();
        m_rootSeen = true;
        return true;
    }
}

void PropertyTextSourceBuffer::readValue()
{
    const char c = byteAt(m_position);
    if (c == '{' || c == '[') {
        m_kind = c == '{' ? Kind::Object : Kind::List;
        m_containerPending = true;
        ++m_position;
    } else if (c == '"' && !atEnd()) {
        m_kind = Kind::Scalar;
        m_value = readQuoted();
    } else {
        m_kind = Kind::Scalar;
        m_value = readBare();
    }
}

// Each escape turns two bytes into one, so out does not run ahead of the reading position: the
// four bytes a, backslash, n, b become three. The source bytes are overwritten, so a quoted string
// can be decoded just once.
QByteArrayView PropertyTextSourceBuffer::readQuoted()
{
    ++m_position;
    char* const start = m_data + m_position;
    char* out = start;
    while (!atEnd()) {
        const char c = m_data[m_position++];
        if (c == '"')
            return QByteArrayView(start, out - start);
        if (c == '\\') {
            if (atEnd())
                break;
            switch (m_data[m_position]) {
            case '"': *out++ = '"'; break;
            case '\\': *out++ = '\\'; break;
            case 'n': *out++ = '\n'; break;
            case 'r': *out++ = '\r'; break;
            case 't': *out++ = '\t'; break;
            default: error(QStringLiteral("unknown escape sequence"));
            }
            ++m_position;
            continue;
        }
        if (c == '\n')
            newLine(m_position - 1);
        *out++ = c;
    }
    error(QStringLiteral("unterminated quoted string"));
    return QByteArrayView(); // not reached: error() throws, but optimised builds cannot see it through the override
}

// Decodes nothing and accepts any character after a backslash, even one readQuoted refuses.
// Passing over the pair keeps an escaped quote from ending the string.
void PropertyTextSourceBuffer::skipQuoted()
{
    ++m_position;
    while (!atEnd()) {
        const char c = m_data[m_position++];
        if (c == '"')
            return;
        if (c == '\\') {
            if (atEnd())
                break;
            if (m_data[m_position] == '\n')
                newLine(m_position);
            ++m_position;
        } else if (c == '\n') {
            newLine(m_position - 1);
        }
    }
    error(QStringLiteral("unterminated quoted string"));
}

// A first name without "=" is taken as the type: "{Name x=1}" gives Name, "{x=1}" gives nothing
// and goes back to x. A key standing alone looks the same, so ask only where a type name may
// stand. If it is not asked for, next() delivers the type name as a KeyOnly entry.
QByteArrayView PropertyTextSourceBuffer::typeName()
{
    if (m_kind != Kind::Object || m_typeNameLooked || !m_containerPending)
        return m_typeName;
    m_typeNameLooked = true;
    skipWhiteSpace();
    // Set after the white space, so going back does not count its line feeds twice.
    const int mark = m_position;
    // An empty object, or one that goes wrong right away, has no type name;
    // next() reports the fault.
    if (atEnd() || endsName(m_data[m_position]))
        return m_typeName;
    const QByteArrayView name = scanName();
    if (byteAt(m_position) == '=')
        m_position = mark;
    else
        m_typeName = name;
    return m_typeName;
}

void PropertyTextSourceBuffer::enter()
{
    if (!m_containerPending)
        error(QStringLiteral("expected an object or a list"));
    // The root level counts too, so 511 containers can be open and the next one is refused.
    if (m_levels.size() >= MaxLevels)
        error(QStringLiteral("maximum nesting depth exceeded"));
    Level level;
    level.kind = m_kind == Kind::List ? Level::List : Level::Object;
    // The key moves into the level, where positionText finds it as part of the path and leave()
    // gets it back.
    level.key = m_key;
    m_levels.append(level);
    m_containerPending = false;
    m_key = QByteArrayView();
}

void PropertyTextSourceBuffer::leave()
{
    if (m_levels.size() <= 1)
        return;
    // An inner container still pending goes first, or the skip below would stop at its bracket and
    // leave this level open.
    if (m_containerPending)
        skipValue();
    const Level level = m_levels.takeLast();
    // The bracket of a finished level was consumed by next(); skipping again would eat into the
    // parent.
    if (!level.finished)
        skipToContainerEnd(level.kind == Level::Object);
    m_key = level.key;
    m_kind = level.kind == Level::List ? Kind::List : Kind::Object;
    m_value = QByteArrayView();
}

void PropertyTextSourceBuffer::skipValue()
{
    if (!m_containerPending)
        return;
    m_containerPending = false;
    skipToContainerEnd(m_kind == Kind::Object);
}

// One flag per open container, true for an object, replaces recursion, so the depth is not bound
// by MaxLevels. In a list, "a[b]" is the bare value "a[b" and then the closing bracket.
void PropertyTextSourceBuffer::skipToContainerEnd(bool insideObject)
{
    // By the tokenizer's own rules, so brackets and quotes inside bare values
    // count for nothing. Closing brackets are not matched to their kind.
    std::vector<bool> objects{insideObject};
    while (!objects.empty()) {
        skipWhiteSpace();
        if (atEnd() || m_data[m_position] == '\0')
            error(QStringLiteral("unbalanced or truncated braces"));
        const char c = m_data[m_position];
        if (c == '}' || c == ']') {
            ++m_position;
            objects.pop_back();
            continue;
        }
        if (objects.back()) {
            // A type name needs no special case: it passes as a key without a value.
            readName();
            if (byteAt(m_position) != '=')
                continue;
            ++m_position;
        }
        const char first = byteAt(m_position);
        if (first == '{' || first == '[') {
            ++m_position;
            objects.push_back(first == '{');
        } else if (first == '"' && !atEnd()) {
            skipQuoted();
        } else {
            readBare();
        }
    }
}

QString PropertyTextSourceBuffer::positionText() const
{
    QString path = QStringLiteral("/");
    for (const Level& level : m_levels) {
        if (!level.key.isEmpty())
            path += excerpt(QString::fromUtf8(level.key)) + QLatin1Char('/');
    }
    path += excerpt(QString::fromUtf8(m_key));
    // Hundreds of levels deep, the innermost keys tell where.
    constexpr qsizetype maxPathLength = 240;
    if (path.size() > maxPathLength)
        path = QStringLiteral("...") + path.right(maxPathLength);
    return QStringLiteral("%1 %2:%3").arg(path).arg(m_line).arg(m_position - m_lineStart + 1);
}

void PropertyTextSourceBuffer::error(const QString& message)
{
    // Both texts are filled in by one arg() call, so a "%2" inside the message is not replaced.
    throw Error(QObject::tr("project file error: %1 (at %2)").arg(message, positionText()), QString(), -1);
}
