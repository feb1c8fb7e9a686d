/*
 * Turns a sequence of begin, key, value and end calls into indented JSON text in one growing
 * buffer. Each write follows the same path: room() makes space for the worst case, prefix() puts
 * the separator and indentation, the bytes go in through a bare pointer, and commit() turns the
 * final pointer back into the used length. The stack m_empty gives both the depth and whether a
 * comma is due, and m_afterKey keeps a value on its key's line. The pointer writes check no
 * bounds, so a size passed to room() must cover all that follows it.
 */
#include "core/IndentedJsonWriter.h"

#include <QLocale>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <type_traits>
#include <utility>

namespace {

char hexDigit(unsigned digit)
{
    return char(digit < 10 ? '0' + digit : 'a' + digit - 10);
}

char* escapedCodeUnit(char* cursor, char16_t unit)
{
    *cursor++ = '\\';
    *cursor++ = 'u';
    *cursor++ = hexDigit((unit >> 12) & 0xf);
    *cursor++ = hexDigit((unit >> 8) & 0xf);
    *cursor++ = hexDigit((unit >> 4) & 0xf);
    *cursor++ = hexDigit(unit & 0xf);
    return cursor;
}

// As Qt escapes: the quote, the backslash and the C0 controls (short forms
// where JSON has them, else \u00xx in lower-case hex); everything else as
// UTF-8, DEL included. A surrogate without its partner cannot be UTF-8 and
// goes out as \uxxxx. Char is char (Latin-1) or char16_t (UTF-16).
template<typename Char>
char* escaped(char* cursor, const Char* source, const Char* end)
{
    while (source != end) {
        // Going through the unsigned type matters for Latin-1, where char may be signed: 0xe9
        // would otherwise widen to 0xffe9 instead of 0x00e9 and come out as a different character.
        // As 0x00e9 it becomes the two bytes 0xc3 0xa9.
        const char16_t unit = char16_t(std::make_unsigned_t<Char>(*source++));
        if (unit >= 0x20 && unit < 0x80 && unit != '"' && unit != '\\') {
            *cursor++ = char(unit);
        } else if (unit < 0x80) {
            *cursor++ = '\\';
            switch (unit) {
            case '"':
                *cursor++ = '"';
                break;
            case '\\':
                *cursor++ = '\\';
                break;
            case '\b':
                *cursor++ = 'b';
                break;
            case '\f':
                *cursor++ = 'f';
                break;
            case '\n':
                *cursor++ = 'n';
                break;
            case '\r':
                *cursor++ = 'r';
                break;
            case '\t':
                *cursor++ = 't';
                break;
            default:
                *cursor++ = 'u';
                *cursor++ = '0';
                *cursor++ = '0';
                *cursor++ = hexDigit(unit >> 4);
                *cursor++ = hexDigit(unit & 0xf);
            }
        } else if (unit < 0x800) {
            *cursor++ = char(0xc0 | (unit >> 6));
            *cursor++ = char(0x80 | (unit & 0x3f));
        } else if (unit < 0xd800 || unit > 0xdfff) {
            *cursor++ = char(0xe0 | (unit >> 12));
            *cursor++ = char(0x80 | ((unit >> 6) & 0x3f));
            *cursor++ = char(0x80 | (unit & 0x3f));
        } else if (unit < 0xdc00 && source != end && char16_t(*source) >= 0xdc00 && char16_t(*source) <= 0xdfff) {
            // Each half carries ten bits above 0x10000. For 0xd83d 0xde00 that is 0x10000 + (0x3d
            // << 10) + 0x200 = 0x1f600, written as f0 9f 98 80. The second half is consumed here,
            // so the loop does not meet it again as a lone surrogate.
            const char32_t point = 0x10000 + ((char32_t(unit) - 0xd800) << 10) + (char16_t(*source++) - 0xdc00);
            *cursor++ = char(0xf0 | (point >> 18));
            *cursor++ = char(0x80 | ((point >> 12) & 0x3f));
            *cursor++ = char(0x80 | ((point >> 6) & 0x3f));
            *cursor++ = char(0x80 | (point & 0x3f));
        } else {
            cursor = escapedCodeUnit(cursor, unit);
        }
    }
    return cursor;
}

// At most six bytes per code unit (\u0001, or three bytes of UTF-8), and the
// quotes.
constexpr qsizetype quotedSize(qsizetype units)
{
    return 6 * units + 2;
}

template<typename Char>
char* quoted(char* cursor, const Char* begin, const Char* end)
{
    *cursor++ = '"';
    cursor = escaped(cursor, begin, end);
    *cursor++ = '"';
    return cursor;
}

} // namespace

IndentedJsonWriter::IndentedJsonWriter(qsizetype reserve)
    : m_out(std::max<qsizetype>(reserve, 64), Qt::Uninitialized)
{
}

// The pointer holds only until the next call, which may move the buffer. Doubling keeps the number
// of regrowths low, and the other bound covers a single piece larger than that as well as the
// empty buffer take() leaves.
char* IndentedJsonWriter::room(qsizetype bytes)
{
    if (m_out.size() - m_used < bytes)
        m_out.resize(std::max(2 * m_out.size(), m_used + bytes));
    return m_out.data() + m_used;
}

// Writes nothing after a key, whose own call has already placed the separator and marked the
// container as filled, and nothing before the top-level value. The first entry needs no line end
// because open() wrote one behind the bracket.
char* IndentedJsonWriter::prefix(char* cursor)
{
    if (m_afterKey) {
        m_afterKey = false;
        return cursor;
    }
    if (m_empty.empty())
        return cursor;
    if (!m_empty.back()) {
        *cursor++ = ',';
        *cursor++ = '\n';
    }
    m_empty.back() = false;
    const qsizetype indent = 4 * qsizetype(m_empty.size());
    std::memset(cursor, ' ', size_t(indent));
    return cursor + indent;
}

void IndentedJsonWriter::open(char bracket)
{
    char* cursor = prefix(room(prefixSize() + 2));
    *cursor++ = bracket;
    *cursor++ = '\n';
    commit(cursor);
    m_empty.push_back(true);
}

// Needs an open container, since it reads the top of the stack. The pop comes before the
// indentation is measured, so the bracket lines up with the line that opened it. An empty array
// gives "[", a line end and "]": open() has already ended the line, so no second line end is
// added.
void IndentedJsonWriter::close(char bracket)
{
    const bool empty = m_empty.back();
    m_empty.pop_back();
    const qsizetype indent = 4 * qsizetype(m_empty.size());
    // Three bytes beyond the indentation: the line end before the bracket, the bracket, and the
    // line end behind the document.
    char* cursor = room(indent + 3);
    if (!empty)
        *cursor++ = '\n';
    std::memset(cursor, ' ', size_t(indent));
    cursor += indent;
    *cursor++ = bracket;
    if (m_empty.empty())
        *cursor++ = '\n';
    commit(cursor);
}

void IndentedJsonWriter::text(const char* begin, const char* end)
{
    commit(quoted(prefix(room(prefixSize() + quotedSize(end - begin))), begin, end));
}

void IndentedJsonWriter::text(const char16_t* begin, const char16_t* end)
{
    commit(quoted(prefix(room(prefixSize() + quotedSize(end - begin))), begin, end));
}

void IndentedJsonWriter::raw(const QByteArray& bytes)
{
    char* cursor = prefix(room(prefixSize() + bytes.size()));
    std::memcpy(cursor, bytes.constData(), size_t(bytes.size()));
    commit(cursor + bytes.size());
}

void IndentedJsonWriter::beginObject()
{
    open('{');
}

void IndentedJsonWriter::endObject()
{
    close('}');
}

void IndentedJsonWriter::beginArray()
{
    open('[');
}

void IndentedJsonWriter::endArray()
{
    close(']');
}

void IndentedJsonWriter::key(QLatin1String name)
{
    text(name.data(), name.data() + name.size());
    char* cursor = room(2);
    *cursor++ = ':';
    *cursor++ = ' ';
    commit(cursor);
    // Set only after text() has run; set earlier, it would make prefix() leave out the comma and
    // indentation of the key itself.
    m_afterKey = true;
}

void IndentedJsonWriter::key(QStringView name)
{
    text(name.utf16(), name.utf16() + name.size());
    char* cursor = room(2);
    *cursor++ = ':';
    *cursor++ = ' ';
    commit(cursor);
    m_afterKey = true;
}

void IndentedJsonWriter::value(QLatin1String text)
{
    this->text(text.data(), text.data() + text.size());
}

void IndentedJsonWriter::value(QStringView text)
{
    this->text(text.utf16(), text.utf16() + text.size());
}

void IndentedJsonWriter::value(qint64 number)
{
    raw(QByteArray::number(number));
}

void IndentedJsonWriter::value(double number)
{
    // JSON has no notation for infinities or NaN, hence the test before formatting. The shortest
    // form turns 0.1 into 0.1 and 1.0 into 1.
    raw(std::isfinite(number) ? QByteArray::number(number, 'g', QLocale::FloatingPointShortest)
                              : QByteArrayLiteral("null"));
}

void IndentedJsonWriter::value(bool flag)
{
    raw(flag ? QByteArrayLiteral("true") : QByteArrayLiteral("false"));
}

void IndentedJsonWriter::nullValue()
{
    raw(QByteArrayLiteral("null"));
}

// Cuts off the unused tail first, since the buffer is longer than the document, then resets the
// state so the next document starts at depth zero.
QByteArray IndentedJsonWriter::take()
{
    m_out.resize(m_used);
    m_used = 0;
    m_empty.clear();
    m_afterKey = false;
    return std::exchange(m_out, QByteArray());
}
