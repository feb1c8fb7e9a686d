#include "formats/PoWriter.h"

#include "app/StringTools.h"
#include "formats/GStringConverter.h"
#include "formats/PoEscapes.h"
#include "formats/PoFormatDirectives.h"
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
    // gettext's directive spans are found in the whole unescaped text, as its
    // writer finds them, then carried over to each escaped piece.
    const PoFormatDirectives::Language language = PoFormatDirectives::languageOf(m_flags);
    const QByteArray directives =
        PoFormatDirectives::noBreakMask(text, language, prefix.startsWith(QLatin1String("msgstr")));
    QStringList pieces = splitAfterNewlines(text);
    QList<QByteArray> masks;
    qsizetype offset = 0;
    for (QString& piece : pieces) {
        QByteArray mask;
        for (qsizetype i = 0; i < piece.size(); ++i) {
            mask.append(directives.at(offset + i));
            if (escapeCString(QString(piece.at(i))).size() == 2)
                mask.append('x');
        }
        offset += piece.size();
        piece = PoEscapes::restore(escapeCString(piece));
        const QByteArray rules = noBreakMask(piece);
        for (qsizetype i = 0; i < mask.size() && i < rules.size(); ++i) {
            if (rules.at(i) == 'x')
                mask[i] = 'x';
        }
        masks.append(mask);
    }

    if (width == -1 || m_flags.contains(QStringLiteral("no-wrap"))) {
        if (pieces.size() == 1)
            return {prefix + quote + pieces.first() + quote};
        return wrappedLines(prefix, pieces);
    }
    const bool cjk = isCjkEncoding(m_encoding);
    if (pieces.size() == 1) {
        const QStringList segments =
            lineBreakSegments(pieces.first(), width - int(prefix.size()) - 2, 0, 0, masks.first(), cjk);
        if (segments.size() == 1)
            return {prefix + quote + pieces.first() + quote};
    }
    const int lineWidth = qMax(width, 10) - 2;
    QStringList segments;
    for (qsizetype i = 0; i < pieces.size(); ++i)
        segments.append(lineBreakSegments(pieces.at(i), lineWidth, 0, 0, masks.at(i), cjk));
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
    // The directives of the formats gettext parses come from its own rules
    // (PoFormatDirectives); these expressions serve the others: c++-format,
    // which gettext 0.21 does not know, and formats without rules of their own.
    using PoFormatDirectives::Language;
    const Language language = PoFormatDirectives::languageOf(m_flags);
    const bool cFormat = false;
    const bool phpFormat = false;
    const bool cppFormat = language == Language::None && m_flags.contains(QStringLiteral("c++-format"));
    bool otherFormat = language == Language::OtherKnown;
    if (language == Language::None && !cppFormat) {
        for (const QString& flag : m_flags) {
            otherFormat = otherFormat
                          || (flag.endsWith(QLatin1String("-format")) && !flag.startsWith(QLatin1String("no-"))
                              && !flag.startsWith(QLatin1String("impossible-")));
        }
    }
    const bool anyFormat = cppFormat || otherFormat;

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
