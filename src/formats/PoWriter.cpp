#include "formats/PoWriter.h"

#include "app/StringTools.h"
#include "formats/GStringConverter.h"
#include "formats/PoEscapes.h"
#include "formats/TextMeasure.h"
#include "model/EncoderError.h"

#include <QRegularExpression>

namespace {

const QLatin1Char quote('"');

// Matched anchored at a "%", "{" or backslash; a match is never broken inside.
const QRegularExpression& percentExpression()
{
    static const QRegularExpression rx(QStringLiteral("%%"));
    return rx;
}

const QRegularExpression& printfExpression()
{
    static const QRegularExpression rx(QStringLiteral(
        "%[-+ #0]?(?:\\d+|\\*)?(?:\\.(?:\\d+|\\*))?(?:hh|h|ll|l|j|z|t|L)?[diouxXfFeEgGcspn]"));
    return rx;
}

const QRegularExpression& phpExpression()
{
    static const QRegularExpression rx(
        QStringLiteral("%(\\d+\\$)?[-+0 ']?\\d*(\\.\\d+)?[lL]?[bcdeEfFgGhHosuxX]"));
    return rx;
}

// A replacement field of std::format: "{" index? (":" [[fill] align] sign? "#"? "0"?
// width? precision? "L"? type?)? "}". The fill is optional, so "{0:>10}" is one field.
const QRegularExpression& braceExpression()
{
    static const QRegularExpression rx(QStringLiteral(
        "\\{\\d*(?::(?:[^{}]?[<>^])?[-+ ]?#?0?\\d*(?:\\.\\d+)?L?[a-zA-Z]?)?\\}"));
    return rx;
}

const QRegularExpression& genericExpression()
{
    static const QRegularExpression rx(
        QStringLiteral("%\\d*(?:\\.\\d+)?[lhL]?[diouxXfFeEgGcspn]|%\\(\\w+\\)"));
    return rx;
}

// The escapes that escapeCString writes, and the octal and hex escapes of
// bytes the charset cannot decode, which are written back as they were read.
const QRegularExpression& escapeExpression()
{
    static const QRegularExpression rx(QStringLiteral("\\\\(?:[abfnrtv\"\\\\]|[0-7]{1,3}|x[0-9a-fA-F]+)"));
    return rx;
}

qsizetype matchLengthAt(const QRegularExpression& rx, const QString& text, qsizetype position)
{
    const QRegularExpressionMatch match =
        rx.match(text, position, QRegularExpression::NormalMatch,
                 QRegularExpression::AnchorAtOffsetMatchOption);
    return match.hasMatch() ? match.capturedLength() : 0;
}

} // namespace

void PoWriter::save(const QString& fileName, const PoCatalog& catalog, const FileTraits& traits)
{
    traits.writeFile(fileName, encodeCatalog(fileName, catalog));
}

QByteArray PoWriter::encodeCatalog(const QString& fileName, const PoCatalog& catalog)
{
    const QString text = writeCatalog(catalog).join(QLatin1Char('\n'));
    bool error = false;
    const QByteArray bytes = GStringEncoder(m_encoding).encode(text, &error);
    if (error) {
        //: %1 is the file name, %2 the charset of the file
        throw EncoderError(tr("Failed to save file '%1' with encoding '%2': Unsupported character "
                              "in translation data.")
                               .arg(fileName, m_encoding));
    }
    return bytes;
}

QStringList PoWriter::writeCatalog(const PoCatalog& catalog)
{
    m_encoding = catalog.charset();
    m_lines.clear();
    const int width = catalog.wrapWidth();
    if (!catalog.header().isEmpty())
        writeEntry(catalog.header(), width);
    for (const PoEntry& entry : catalog.entries())
        writeEntry(entry, width);
    for (qsizetype i = 0; i < catalog.obsoleteBlockCount(); ++i) {
        m_lines.append(catalog.obsoleteBlock(i));
        m_lines.append(QString());
    }
    return m_lines;
}

void PoWriter::writeEntry(const PoEntry& entry, int width)
{
    m_flags = entry.flags();
    m_lines.append(commentLines(QStringLiteral("#"), entry.translatorComments()));
    m_lines.append(commentLines(QStringLiteral("#."), entry.extractedComments()));
    m_lines.append(commentLines(QStringLiteral("#:"), entry.references()));
    if (!m_flags.isEmpty())
        m_lines.append(commentLines(QStringLiteral("#,"), {m_flags.join(QStringLiteral(", "))}));
    m_lines.append(commentLines(QStringLiteral("#|"), entry.previous()));
    if (!entry.msgctxt().isNull())
        m_lines.append(formatString(QStringLiteral("msgctxt "), entry.msgctxt(), width));
    m_lines.append(formatString(QStringLiteral("msgid "), entry.msgid(), width));
    const QStringList msgstrs = entry.msgstrs();
    if (entry.msgidPlural().isNull()) {
        // An entry without any msgstr still gets the line a reader needs.
        m_lines.append(formatString(QStringLiteral("msgstr "), msgstrs.value(0), width));
    } else {
        m_lines.append(formatString(QStringLiteral("msgid_plural "), entry.msgidPlural(), width));
        for (qsizetype i = 0; i < msgstrs.size(); ++i)
            m_lines.append(formatString(QStringLiteral("msgstr[%1] ").arg(i), msgstrs.at(i), width));
    }
    m_lines.append(QString());
}

QStringList PoWriter::formatString(const QString& prefix, const QString& text, int width) const
{
    QStringList pieces = splitAfterNewlines(text);
    for (QString& piece : pieces)
        piece = PoEscapes::restore(escapeCString(piece));

    if (width == -1 || m_flags.contains(QStringLiteral("no-wrap"))) {
        if (pieces.size() == 1)
            return {prefix + quote + pieces.first() + quote};
        return wrappedLines(prefix, pieces);
    }
    if (pieces.size() == 1) {
        const QStringList segments =
            breakLine(pieces.first(), width - int(prefix.size()) - 2);
        if (segments.size() == 1)
            return {prefix + quote + pieces.first() + quote};
    }
    const bool cjk = isCjkEncoding(m_encoding);
    const int lineWidth = qMax(width, 10) - 2;
    QStringList segments;
    for (const QString& piece : pieces)
        segments.append(lineBreakSegments(piece, lineWidth, 0, 0, noBreakMask(piece), cjk));
    return wrappedLines(prefix, segments);
}

QStringList PoWriter::commentLines(const QString& marker, const QStringList& items)
{
    QStringList lines;
    lines.reserve(items.size());
    for (const QString& item : items)
        lines.append(item.isEmpty() ? marker : marker + QLatin1Char(' ') + item);
    return lines;
}

QStringList PoWriter::splitAfterNewlines(const QString& text)
{
    const qsizetype firstNewline = text.indexOf(QLatin1Char('\n'));
    if (firstNewline < 0 || firstNewline == text.size() - 1)
        return {text};
    QStringList pieces;
    qsizetype start = 0;
    for (;;) {
        const qsizetype newline = text.indexOf(QLatin1Char('\n'), start);
        if (newline < 0)
            break;
        pieces.append(text.mid(start, newline + 1 - start));
        start = newline + 1;
    }
    if (start < text.size())
        pieces.append(text.mid(start));
    return pieces;
}

QStringList PoWriter::breakLine(const QString& escapedText, int width) const
{
    return lineBreakSegments(escapedText, width, 0, 0, noBreakMask(escapedText),
                             isCjkEncoding(m_encoding));
}

QByteArray PoWriter::noBreakMask(const QString& escapedText) const
{
    QByteArray mask;
    buildNoBreakMask(escapedText, mask);
    return mask;
}

void PoWriter::buildNoBreakMask(const QString& escapedText, QByteArray& mask) const
{
    mask = QByteArray(escapedText.size(), ' ');
    const bool cFormat = m_flags.contains(QStringLiteral("c-format"));
    const bool cppFormat = m_flags.contains(QStringLiteral("c++-format"));
    const bool phpFormat = m_flags.contains(QStringLiteral("php-format"));
    bool otherFormat = false;
    if (!cFormat && !cppFormat && !phpFormat) {
        for (const QString& flag : m_flags)
            otherFormat = otherFormat || flag.contains(QLatin1String("-format"));
    }
    const bool anyFormat = cFormat || cppFormat || phpFormat || otherFormat;

    const qsizetype n = escapedText.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = escapedText.at(i);
        qsizetype length = 0;
        if (c == QLatin1Char('%') && anyFormat) {
            length = matchLengthAt(percentExpression(), escapedText, i);
            if (length == 0) {
                if (cFormat || cppFormat)
                    length = matchLengthAt(printfExpression(), escapedText, i);
                else if (phpFormat)
                    length = matchLengthAt(phpExpression(), escapedText, i);
                else
                    length = matchLengthAt(genericExpression(), escapedText, i);
            }
        } else if (c == QLatin1Char('{') && cppFormat) {
            length = matchLengthAt(braceExpression(), escapedText, i);
        } else if (c == QLatin1Char('\\')) {
            length = matchLengthAt(escapeExpression(), escapedText, i);
        }
        if (length > 0) {
            markNoBreak(mask, i + 1, length - 1);
            i += length;
        } else {
            ++i;
        }
    }
    // Keep the final escaped line feed on the line it ends.
    if (escapedText.endsWith(QLatin1String("\\n")))
        markNoBreak(mask, n - 2, 2);
}

QStringList PoWriter::wrappedLines(const QString& prefix, const QStringList& segments)
{
    QStringList lines;
    lines.reserve(segments.size() + 1);
    lines.append(prefix + QStringLiteral("\"\""));
    for (const QString& segment : segments)
        lines.append(quote + segment + quote);
    return lines;
}
