#include "formats/PoLineReader.h"

#include "formats/GStringConverter.h"
#include "formats/TextMeasure.h"
#include "model/VerbaError.h"

void PoLineReader::setData(const QByteArray& bytes, const QString& encoding,
                           const QString& fileName)
{
    // The lines of a pass before are dropped first, so two passes over a huge
    // file never hold their texts at once.
    m_lines.clear();
    GStringDecoder decoder(encoding);
    if (!decoder.isValid())
        throw VerbaError(9, tr("Unsupported encoding: %1").arg(encoding), fileName, -1);
    const QString text = decoder.decode(bytes, &m_invalidBytes);
    m_lines = text.isEmpty() ? QStringList() : text.split(QLatin1Char('\n'));
    m_position = 0;
    m_widestLine = 0;
    m_wrapped = false;
    m_cjk = isCjkEncoding(encoding);
}

QString PoLineReader::readLine(bool noWrap)
{
    if (atEnd())
        return QString();
    const QString& line = m_lines.at(m_position);
    ++m_position;
    if (!line.isEmpty() && !noWrap)
        measure(line);
    return line;
}

QString PoLineReader::peekLine() const
{
    return atEnd() ? QString() : m_lines.at(m_position);
}

void PoLineReader::measure(const QString& line)
{
    const QString trimmed = line.trimmed();
    const bool continuation = trimmed.startsWith(QLatin1Char('"'));
    if (!continuation && !trimmed.startsWith(QLatin1String("msg")))
        return;

    // Only lines that could have been broken tell the width: a lone long word
    // (a URL) may stand wider than the wrap column.
    const qsizetype first = line.indexOf(QLatin1Char('"'));
    const qsizetype last = line.lastIndexOf(QLatin1Char('"'));
    if (first >= 0 && last > first) {
        QString quoted = line.mid(first + 1, last - first - 1);
        if (quoted.endsWith(QLatin1String("\\n")))
            quoted.chop(2);
        if (canBreak(quoted, m_cjk))
            m_widestLine = qMax(m_widestLine, displayWidth(line, m_cjk));
    }

    // A continuation line that does not end an escaped line feed and follows an
    // empty first string or precedes another continuation was wrapped.
    if (!continuation || trimmed.endsWith(QLatin1String("\\n\"")))
        return;
    const qsizetype index = m_position - 1;
    const QString previous = index > 0 ? m_lines.at(index - 1).trimmed() : QString();
    const QString next = index + 1 < m_lines.size() ? m_lines.at(index + 1) : QString();
    if (previous.endsWith(QLatin1String("\"\"")) || next.startsWith(QLatin1Char('"')))
        m_wrapped = true;
}
