#include "formats/PoLineReader.h"

#include "formats/GStringConverter.h"
#include "formats/TextMeasure.h"
#include "model/VerbaError.h"

namespace {

// The first piece of an ISO-8859-1 text; each next one is twice as large.
const qsizetype firstChunkBytes = 64 * 1024;

} // namespace

void PoLineReader::setData(const QByteArray& bytes, const QString& encoding,
                           const QString& fileName)
{
    // The text of a pass before is dropped first, so two passes over a huge
    // file never hold their texts at once.
    m_chunks.clear();
    m_bytes.clear();
    m_current = QStringView();
    m_previous = QStringView();
    m_peeked = false;
    GStringDecoder decoder(encoding);
    if (!decoder.isValid())
        throw VerbaError(9, tr("Unsupported encoding: %1").arg(encoding), fileName, -1);
    m_invalidBytes = false;
    // Every byte is one character in ISO-8859-1, so the text can be decoded
    // as far as it is read and split at any line feed.
    if (encoding.compare(QLatin1String("ISO-8859-1"), Qt::CaseInsensitive) == 0) {
        m_bytes = bytes;
        m_decoded = 0;
        decodeNextChunk();
    } else {
        m_chunks.append(decoder.decode(bytes, &m_invalidBytes));
        m_decoded = bytes.size();
    }
    m_empty = m_chunks.constFirst().isEmpty();
    m_chunk = 0;
    m_next = m_empty ? -1 : 0;
    m_position = 0;
    m_widestLine = 0;
    m_wrapped = false;
    m_cjk = isCjkEncoding(encoding);
}

void PoLineReader::decodeNextChunk() const
{
    const qsizetype size = m_bytes.size();
    const qsizetype wanted = firstChunkBytes << qMin<qsizetype>(m_chunks.size(), 20);
    qsizetype end = size;
    if (size - m_decoded > wanted) {
        const qsizetype newline = m_bytes.indexOf('\n', m_decoded + wanted - 1);
        end = newline < 0 ? size : newline + 1;
    }
    m_chunks.append(QString::fromLatin1(m_bytes.constData() + m_decoded, end - m_decoded));
    m_decoded = end;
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
    if (m_peeked) {
        m_current = m_peekLine;
        m_chunk = m_peekChunk;
        m_next = m_peekNext;
        m_peeked = false;
    } else {
        m_current = lineFrom(m_chunk, m_next);
    }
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
        // Only a line wider than the widest so far can change it.
        const int width = displayWidth(line, m_cjk);
        if (width > m_widestLine && canBreak(quoted, m_cjk))
            m_widestLine = width;
    }

    // A continuation line that does not end an escaped line feed and follows an
    // empty first string or precedes another continuation was wrapped.
    if (!continuation || trimmed.endsWith(QLatin1String("\\n\"")))
        return;
    const QStringView previous = m_previous.trimmed();
    const QStringView next = peekLine();
    if (previous.endsWith(QLatin1String("\"\"")) || next.startsWith(QLatin1Char('"')))
        m_wrapped = true;
}
