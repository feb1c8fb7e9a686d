#include "core/IndentedJsonWriter.h"

#include <QLocale>

#include <cmath>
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
void appendEscaped(QByteArray& out, const Char* source, const Char* end)
{
    // At most six bytes per code unit: \u0001, or three bytes of UTF-8.
    const qsizetype start = out.size();
    out.resize(start + 6 * (end - source));
    char* cursor = out.data() + start;
    while (source != end) {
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
            const char32_t point = 0x10000 + ((char32_t(unit) - 0xd800) << 10) + (char16_t(*source++) - 0xdc00);
            *cursor++ = char(0xf0 | (point >> 18));
            *cursor++ = char(0x80 | ((point >> 12) & 0x3f));
            *cursor++ = char(0x80 | ((point >> 6) & 0x3f));
            *cursor++ = char(0x80 | (point & 0x3f));
        } else {
            cursor = escapedCodeUnit(cursor, unit);
        }
    }
    out.resize(cursor - out.constData());
}

void appendString(QByteArray& out, QLatin1String text)
{
    out.append('"');
    appendEscaped(out, text.data(), text.data() + text.size());
    out.append('"');
}

void appendString(QByteArray& out, QStringView text)
{
    out.append('"');
    appendEscaped(out, text.utf16(), text.utf16() + text.size());
    out.append('"');
}

} // namespace

IndentedJsonWriter::IndentedJsonWriter(qsizetype reserve)
{
    m_out.reserve(reserve);
}

void IndentedJsonWriter::indent()
{
    m_out.append(qsizetype(4 * m_empty.size()), ' ');
}

void IndentedJsonWriter::beginValue()
{
    if (m_afterKey) {
        m_afterKey = false;
        return;
    }
    if (m_empty.empty())
        return;
    if (!m_empty.back())
        m_out.append(",\n");
    m_empty.back() = false;
    indent();
}

void IndentedJsonWriter::open(char bracket)
{
    beginValue();
    m_out.append(bracket);
    m_out.append('\n');
    m_empty.push_back(true);
}

void IndentedJsonWriter::close(char bracket)
{
    const bool empty = m_empty.back();
    m_empty.pop_back();
    if (!empty)
        m_out.append('\n');
    indent();
    m_out.append(bracket);
    if (m_empty.empty())
        m_out.append('\n');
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
    beginValue();
    appendString(m_out, name);
    m_out.append(": ");
    m_afterKey = true;
}

void IndentedJsonWriter::key(QStringView name)
{
    beginValue();
    appendString(m_out, name);
    m_out.append(": ");
    m_afterKey = true;
}

void IndentedJsonWriter::value(QLatin1String text)
{
    beginValue();
    appendString(m_out, text);
}

void IndentedJsonWriter::value(QStringView text)
{
    beginValue();
    appendString(m_out, text);
}

void IndentedJsonWriter::value(qint64 number)
{
    beginValue();
    m_out.append(QByteArray::number(number));
}

void IndentedJsonWriter::value(double number)
{
    beginValue();
    if (std::isfinite(number))
        m_out.append(QByteArray::number(number, 'g', QLocale::FloatingPointShortest));
    else
        m_out.append("null");
}

void IndentedJsonWriter::value(bool flag)
{
    beginValue();
    m_out.append(flag ? "true" : "false");
}

void IndentedJsonWriter::nullValue()
{
    beginValue();
    m_out.append("null");
}

QByteArray IndentedJsonWriter::take()
{
    m_empty.clear();
    m_afterKey = false;
    return std::exchange(m_out, QByteArray());
}
