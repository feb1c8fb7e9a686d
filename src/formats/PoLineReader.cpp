#include "formats/PoLineReader.h"

#include "formats/GStringConverter.h"
#include "formats/TextMeasure.h"
#include "model/VerbaError.h"

#include <QStringDecoder>

namespace {

// How much text is decoded at a time where the encoding allows pieces.
const qsizetype chunkBytes = 256 * 1024;

// Whether decoding the bytes as UTF-8 would drop any, known before the text
// is decoded piece by piece: callers ask right after setData. Decoded into
// one small buffer, so nothing of the size of the file is allocated.
bool hasInvalidUtf8(const QByteArray& bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8, QStringConverter::Flag::Stateless);
    QString buffer;
    const qsizetype size = bytes.size();
    qsizetype from = 0;
    while (from < size) {
        // Cut after a line feed, where no sequence can be cut.
        qsizetype end = size;
        if (size - from > chunkBytes) {
            const qsizetype newline = bytes.indexOf('\n', from + chunkBytes - 1);
            end = newline < 0 ? size : newline + 1;
        }
        const QByteArrayView piece(bytes.constData() + from, end - from);
        const qsizetype space = utf8.requiredSpace(piece.size());
        if (buffer.size() < space)
            buffer.resize(space);
        utf8.appendToBuffer(buffer.data(), piece);
        if (utf8.hasError())
            return true;
        from = end;
    }
    return false;
}

} // namespace

void PoLineReader::setData(const QByteArray& bytes, const QString& encoding,
                           const QString& fileName)
{
    // The text of a pass before is dropped first, so two passes over a huge
    // file never hold their texts at once.
    releaseText();
    GStringDecoder decoder(encoding);
    if (!decoder.isValid())
        throw VerbaError(9, tr("Unsupported encoding: %1").arg(encoding), fileName, -1);
    m_invalidBytes = false;
    // In ISO-8859-1 every byte is a character, and in UTF-8 a line feed byte
    // is always a line feed: the text can be decoded a piece of whole lines
    // at a time, as far as it is read, and pieces read past dropped. Other
    // charsets (some keep a shift state across lines) are decoded whole.
    if (encoding.compare(QLatin1String("ISO-8859-1"), Qt::CaseInsensitive) == 0) {
        m_chunking = Chunking::Latin1;
    } else if (decoder.isPassThrough()) {
        m_chunking = Chunking::Utf8;
    } else {
        m_chunking = Chunking::None;
        m_chunks.append(decoder.decode(bytes, &m_invalidBytes));
        m_decoded = bytes.size();
    }
    if (m_chunking == Chunking::Utf8)
        m_invalidBytes = hasInvalidUtf8(bytes);
    if (m_chunking != Chunking::None) {
        m_bytes = bytes;
        decodeNextChunk();
    }
    m_empty = m_chunks.constFirst().isEmpty() && m_decoded == bytes.size();
    m_chunk = 0;
    m_next = m_empty ? -1 : 0;
    m_position = 0;
    m_widestLine = 0;
    m_atWidest = 0;
    m_wrappedLines = 0;
    m_cjk = isCjkEncoding(encoding);
}

void PoLineReader::decodeNextChunk() const
{
    const qsizetype size = m_bytes.size();
    qsizetype end = size;
    if (size - m_decoded > chunkBytes) {
        const qsizetype newline = m_bytes.indexOf('\n', m_decoded + chunkBytes - 1);
        end = newline < 0 ? size : newline + 1;
    }
    const char* const data = m_bytes.constData() + m_decoded;
    const qsizetype length = end - m_decoded;
    if (m_chunking == Chunking::Latin1) {
        m_chunks.append(QString::fromLatin1(data, length));
    } else {
        // As GStringDecoder decodes the whole text: only its start may lose a
        // byte-order mark, and a sequence cut off at the end is an error.
        QStringDecoder utf8(QStringDecoder::Utf8,
                            m_decoded == 0 ? QStringConverter::Flag::Stateless
                                           : QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom);
        m_chunks.append(utf8(QByteArrayView(data, length)));
    }
    m_decoded = end;
}

void PoLineReader::releaseText()
{
    m_current = QStringView();
    m_previous = QStringView();
    m_peeked = false;
    m_next = -1;
    m_chunks.clear();
    m_firstKeptChunk = 0;
    m_bytes.clear();
    m_decoded = 0;
}

QStringView PoLineReader::lineFrom(qsizetype& chunk, qsizetype& offset) const
{
    // A piece ends right after a line feed, so the next line starts in the
    // next piece; only after the last piece is there the empty last line.
    if (offset == m_chunks.at(chunk).size() && m_decoded < m_bytes.size()) {
        if (chunk + 1 == m_chunks.size())
            decodeNextChunk();
        ++chunk;
        offset = 0;
    }
    const QString& text = m_chunks.at(chunk);
    const qsizetype newline = text.indexOf(QLatin1Char('\n'), offset);
    QStringView line;
    if (newline < 0) {
        line = QStringView(text).mid(offset);
        offset = -1;
    } else {
        line = QStringView(text).mid(offset, newline - offset);
        offset = newline + 1;
    }
    return line;
}

QStringView PoLineReader::readLine(bool noWrap)
{
    if (atEnd())
        return QStringView();
    m_previous = m_current;
    const qsizetype previousChunk = m_chunk;
    if (m_peeked) {
        m_current = m_peekLine;
        m_chunk = m_peekChunk;
        m_next = m_peekNext;
        m_peeked = false;
    } else {
        m_current = lineFrom(m_chunk, m_next);
    }
    // Callers keep no line older than the one before the current one.
    for (; m_firstKeptChunk < previousChunk; ++m_firstKeptChunk)
        m_chunks[m_firstKeptChunk] = QString();
    ++m_position;
    if (!m_current.isEmpty() && !noWrap)
        measure(m_current);
    return m_current;
}

QStringView PoLineReader::peekLine() const
{
    if (atEnd())
        return QStringView();
    if (!m_peeked) {
        m_peekChunk = m_chunk;
        m_peekNext = m_next;
        m_peekLine = lineFrom(m_peekChunk, m_peekNext);
        m_peeked = true;
    }
    return m_peekLine;
}

void PoLineReader::measure(QStringView line)
{
    const QStringView trimmed = line.trimmed();
    const bool continuation = trimmed.startsWith(QLatin1Char('"'));
    if (!continuation && !trimmed.startsWith(QLatin1String("msg")))
        return;

    // Only lines that could have been broken tell the width: a lone long word
    // (a URL) may stand wider than the wrap column.
    const qsizetype first = line.indexOf(QLatin1Char('"'));
    const qsizetype last = line.lastIndexOf(QLatin1Char('"'));
    if (first >= 0 && last > first) {
        QStringView quoted = line.mid(first + 1, last - first - 1);
        if (quoted.endsWith(QLatin1String("\\n")))
            quoted.chop(2);
        // Only a line as wide as the widest so far can change it.
        const int width = displayWidth(line, m_cjk);
        if (width >= m_widestLine && canBreak(quoted, m_cjk)) {
            if (width > m_widestLine) {
                m_widestLine = width;
                m_atWidest = 0;
            }
            ++m_atWidest;
        }
    }

    // A continuation line that does not end an escaped line feed and follows an
    // empty first string or precedes another continuation was wrapped. So was
    // a string's only line moved under an empty first string: writers do
    // that only when it does not fit beside its keyword.
    if (!continuation)
        return;
    const QStringView previous = m_previous.trimmed();
    const QStringView next = peekLine();
    const bool afterEmptyFirst = previous.startsWith(QLatin1String("msg")) && previous.endsWith(QLatin1String("\"\""));
    if (trimmed.endsWith(QLatin1String("\\n\""))) {
        if (afterEmptyFirst && !next.trimmed().startsWith(QLatin1Char('"')))
            ++m_wrappedLines;
        return;
    }
    if (previous.endsWith(QLatin1String("\"\"")) || next.startsWith(QLatin1Char('"')))
        ++m_wrappedLines;
}
