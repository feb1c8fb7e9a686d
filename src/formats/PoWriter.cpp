#include "formats/PoWriter.h"

#include "core/StringTools.h"
#include "core/WorkPulse.h"
#include "formats/GStringConverter.h"
#include "formats/LineBreaking.h"
#include "formats/PoEscapes.h"
#include "formats/PoFormatDirectives.h"
#include "formats/TextMeasure.h"
#include "model/EncoderError.h"

#include <QRegularExpression>

#include <algorithm>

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

// The characters escapeCString writes as two.
bool escapesToTwo(QChar c)
{
    switch (c.unicode()) {
    case 7: case 8: case 9: case 10: case 11: case 12: case 13: case '"': case '\\':
        return true;
    default:
        return false;
    }
}

// Whether the line breaker would leave an escaped piece whole within width
// columns: it breaks only where the columns so far exceed the width, or at a
// character that is itself a mandatory break (after escaping only U+0085,
// U+2028 and U+2029 remain of those). Controls and lone surrogates, which the
// breaker sees differently, go the long way. The masks can only forbid
// breaks, so a piece that fits needs none.
bool fitsOnOneLine(QStringView piece, int width, bool cjk)
{
    int columns = 0;
    const qsizetype n = piece.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t u = piece[i].unicode();
        if (u >= 0x20 && u < 0x7F) {
            ++columns;
        } else {
            if (u < 0x20 || (u >= 0x7F && u <= 0x9F) || u == 0x2028 || u == 0x2029 || QChar::isLowSurrogate(u))
                return false;
            char32_t codePoint = u;
            if (QChar::isHighSurrogate(u)) {
                if (i + 1 == n || !piece[i + 1].isLowSurrogate())
                    return false;
                codePoint = QChar::surrogateToUcs4(u, piece[i + 1].unicode());
                ++i;
            }
            columns += qMax(0, fnw_uc_width(codePoint, cjk));
        }
        if (columns > width)
            return false;
    }
    return true;
}

// UTF-8 of the text appended to out, lone surrogates as "?" the way
// QString::toUtf8 writes them, so the bytes equal those of the whole text
// converted at once.
void appendUtf8(QByteArray& out, QStringView text)
{
    const qsizetype n = text.size();
    if (n == 0)
        return;
    const qsizetype start = out.size();
    if (out.capacity() - start < 3 * n)
        out.reserve(qMax(2 * out.capacity(), start + 3 * n));
    out.resize(start + 3 * n);
    char* const begin = out.data();
    char* o = begin + start;
    const char16_t* s = text.utf16();
    const char16_t* const end = s + n;
    while (s < end) {
        const char16_t u = *s++;
        if (u < 0x80) {
            *o++ = char(u);
        } else if (u < 0x800) {
            *o++ = char(0xC0 | (u >> 6));
            *o++ = char(0x80 | (u & 0x3F));
        } else if (!QChar::isSurrogate(u)) {
            *o++ = char(0xE0 | (u >> 12));
            *o++ = char(0x80 | ((u >> 6) & 0x3F));
            *o++ = char(0x80 | (u & 0x3F));
        } else if (QChar::isHighSurrogate(u) && s < end && QChar::isLowSurrogate(*s)) {
            const char32_t c = QChar::surrogateToUcs4(u, *s++);
            *o++ = char(0xF0 | (c >> 18));
            *o++ = char(0x80 | ((c >> 12) & 0x3F));
            *o++ = char(0x80 | ((c >> 6) & 0x3F));
            *o++ = char(0x80 | (c & 0x3F));
        } else {
            *o++ = '?';
        }
    }
    out.resize(o - begin);
}

} // namespace

// Lines are either collected as strings or appended, each with its line
// feed, to one UTF-8 text; the parts of a line are joined only in the list.
class PoWriter::LineSink
{
public:
    explicit LineSink(QStringList& lines)
        : m_lines(&lines)
    {
    }
    explicit LineSink(QByteArray& utf8)
        : m_utf8(&utf8)
    {
    }

    void line(QStringView a, QStringView b = {}, QStringView c = {}, QStringView d = {})
    {
        if (m_utf8) {
            appendUtf8(*m_utf8, a);
            appendUtf8(*m_utf8, b);
            appendUtf8(*m_utf8, c);
            appendUtf8(*m_utf8, d);
            m_utf8->append('\n');
            return;
        }
        QString joined;
        joined.reserve(a.size() + b.size() + c.size() + d.size());
        joined.append(a);
        joined.append(b);
        joined.append(c);
        joined.append(d);
        m_lines->append(joined);
    }

    void lines(const QStringList& lines)
    {
        for (const QString& line : lines)
            this->line(line);
    }

private:
    QStringList* m_lines = nullptr;
    QByteArray* m_utf8 = nullptr;
};

void PoWriter::save(const QString& fileName, const PoCatalog& catalog, const FileTraits& traits)
{
    traits.writeFile(fileName, encodeCatalog(fileName, catalog));
}

QByteArray PoWriter::encodeCatalog(const QString& fileName, const PoCatalog& catalog)
{
    // Room for the texts and the keywords around them, so a huge catalogue
    // is written without moving its text again and again.
    qsizetype estimate = 0;
    for (const PoEntry& entry : catalog.entries()) {
        estimate += 64 + entry.msgid().size() + entry.msgidPlural().size() + entry.msgctxt().size();
        for (const QStringList& list : {entry.msgstrs(), entry.references(), entry.translatorComments(),
                                        entry.extractedComments(), entry.previous()}) {
            for (const QString& item : list)
                estimate += item.size() + 16;
        }
    }
    QByteArray utf8;
    utf8.reserve(estimate + estimate / 8 + 4096);
    LineSink sink(utf8);
    writeCatalogTo(sink, catalog);
    // Lines joined by line feeds: none after the last one.
    if (!utf8.isEmpty())
        utf8.chop(1);
    bool error = false;
    // What encode does after its own conversion to UTF-8.
    const QByteArray bytes = GStringEncoder(m_encoding).convert(utf8, &error);
    if (error) {
        //: %1 is the file name, %2 the charset of the file
        throw EncoderError(tr("Failed to save file '%1' with encoding '%2': Unsupported character "
                              "in translation data.")
                               .arg(fileName, m_encoding));
    }
    return bytes;
}

QByteArray PoWriter::encodeUtf8Entry(const PoEntry& entry, int width)
{
    m_encoding = QStringLiteral("UTF-8");
    m_cjk = isCjkEncoding(m_encoding);
    QByteArray utf8;
    LineSink sink(utf8);
    writeEntryTo(sink, entry, width);
    if (!utf8.isEmpty())
        utf8.chop(1);
    return utf8;
}

QStringList PoWriter::writeCatalog(const PoCatalog& catalog)
{
    m_lines.clear();
    LineSink sink(m_lines);
    writeCatalogTo(sink, catalog);
    return m_lines;
}

void PoWriter::writeCatalogTo(LineSink& sink, const PoCatalog& catalog)
{
    m_encoding = catalog.charset();
    m_cjk = isCjkEncoding(m_encoding);
    const int width = catalog.wrapWidth();
    // What was read keeps the blank lines that stood before it; what is new
    // stands after one empty line.
    bool first = true;
    bool previousIsNew = false;
    auto separate = [&](bool fromFile, const QStringList& leading) {
        if (fromFile && (!leading.isEmpty() || !previousIsNew))
            sink.lines(leading);
        else if (!first)
            sink.line(QStringView());
        first = false;
        previousIsNew = !fromFile;
    };
    const QList<PoEntry>& entries = catalog.entries();
    const qsizetype count = entries.size();
    // Entries that share a line are written from their lines only while
    // none of them changed; else all of them are formatted.
    auto groupEndFrom = [&](qsizetype i) {
        while (i < count && entries.at(i).sharesFirstLine())
            ++i;
        return i;
    };
    auto anyChanged = [&](qsizetype from, qsizetype to) {
        return std::any_of(entries.cbegin() + from, entries.cbegin() + to,
                           [](const PoEntry& e) { return e.sourceLines().isEmpty(); });
    };
    qsizetype groupEnd = 0;
    bool formatGroup = false;
    const PoHeader& header = catalog.header();
    // A header in its place is written from its lines like any entry read;
    // one that shares its line with the entry after it goes first.
    const qsizetype headerEntry = catalog.headerEntryPosition();
    const qsizetype headerBlock = catalog.headerBlockPosition();
    bool headerInPlace = m_keepsHeaderPlace && !header.isEmpty() && (headerEntry > 0 || headerBlock > 0)
        && !(headerEntry < count && entries.at(headerEntry).sharesFirstLine());
    if (!header.isEmpty() && !headerInPlace) {
        if (count > 0 && entries.at(0).sharesFirstLine()) {
            groupEnd = groupEndFrom(0);
            formatGroup = header.sourceLines().isEmpty() || anyChanged(0, groupEnd);
        }
        // A header brought to the front leaves its blank lines behind, and
        // what stood first is set apart from it by one.
        separate(header.isFromFile() && headerEntry == 0 && headerBlock == 0, header.leadingLines());
        writeEntryTo(sink, header, width, !formatGroup);
    }
    // Obsolete blocks stand where they stood among the entries: moving them
    // all to the end would rewrite much of a file for one changed text.
    const qsizetype blockCount = catalog.obsoleteBlockCount();
    qsizetype block = 0;
    // Once the entries and blocks before its place are written.
    auto writeHeaderInPlace = [&](qsizetype i) {
        if (headerInPlace && i >= headerEntry && block >= headerBlock) {
            separate(header.isFromFile(), header.leadingLines());
            writeEntryTo(sink, header, width);
            headerInPlace = false;
        }
    };
    // The next block, before the entry at entry.
    auto writeBlock = [&](qsizetype entry) {
        writeHeaderInPlace(entry);
        const qsizetype i = block++;
        separate(catalog.isObsoleteBlockFromFile(i), catalog.obsoleteLeadingLines(i));
        sink.lines(catalog.obsoleteBlock(i));
    };
    for (qsizetype i = 0; i < count; ++i) {
        WorkPulse::beat();
        while (block < blockCount && catalog.obsoleteBlockPosition(block) >= 0
               && catalog.obsoleteBlockPosition(block) <= i)
            writeBlock(i);
        writeHeaderInPlace(i);
        const PoEntry& entry = entries.at(i);
        if (i >= groupEnd) {
            groupEnd = groupEndFrom(i + 1);
            formatGroup = groupEnd - i > 1 && anyChanged(i, groupEnd);
        }
        if (formatGroup) {
            separate(entry.isFromFile() && !entry.sharesFirstLine(), entry.leadingLines());
            writeEntryTo(sink, entry, width, false);
        } else if (entry.sharesFirstLine() && !entry.sourceLines().isEmpty()) {
            sink.lines(entry.sourceLines().mid(1));
            previousIsNew = false;
        } else {
            separate(entry.isFromFile(), entry.leadingLines());
            writeEntryTo(sink, entry, width);
        }
    }
    while (block < blockCount)
        writeBlock(count);
    writeHeaderInPlace(count);
    const QStringList& trailing = catalog.trailingLines();
    const bool trailingText = std::any_of(trailing.cbegin(), trailing.cend(),
                                          [](const QString& line) { return !line.trimmed().isEmpty(); });
    if (catalog.hasTrailingLines() && (!previousIsNew || trailingText)) {
        // Comments after the last entry stay, after a new entry too.
        if (previousIsNew && !trailing.constFirst().trimmed().isEmpty())
            sink.line(QStringView());
        sink.lines(trailing);
    } else if (!first) {
        sink.line(QStringView());
    }
}

void PoWriter::writeEntry(const PoEntry& entry, int width)
{
    LineSink sink(m_lines);
    writeEntryTo(sink, entry, width);
    sink.line(QStringView());
}

void PoWriter::writeEntryTo(LineSink& sink, const PoEntry& entry, int width, bool fromLines)
{
    if (fromLines && !entry.sourceLines().isEmpty()) {
        sink.lines(entry.sourceLines());
        return;
    }
    m_flags = entry.flags();
    m_language = PoFormatDirectives::languageOf(m_flags);
    m_noWrap = m_flags.contains(QStringLiteral("no-wrap"));
    auto comments = [&sink](QStringView marker, const QStringList& items) {
        for (const QString& item : items) {
            if (item.isEmpty())
                sink.line(marker);
            else
                sink.line(marker, u" ", item);
        }
    };
    // A bare "#," reads as one empty flag; written with its blank it would
    // read the same but change the line.
    auto flagsLine = [this, &sink]() {
        if (m_flags == QStringList{QString()})
            sink.line(u"#,");
        else if (!m_flags.isEmpty())
            sink.line(u"#, ", m_flags.join(QStringLiteral(", ")));
    };
    // Comment lines as they were read, where the entry still has them.
    QStringList kept;
    bool keep = false;
    if (entry.keepsCommentLines()) {
        kept = entry.commentLines();
        keep = true;
    } else if (!entry.sourceLines().isEmpty() && !entry.sharesFirstLine()) {
        keep = PoEntry::leadingCommentLines(entry.sourceLines(), kept);
    }
    if (keep) {
        if (!entry.flagsChanged()) {
            sink.lines(kept);
        } else {
            // The changed flags on one line where the first flags line stood,
            // else before the previous-message lines, as they are written.
            bool flagsWritten = false;
            for (const QString& line : std::as_const(kept)) {
                const bool isFlags = line.startsWith(QLatin1String("#,"))
                    && (line.size() == 2 || line.at(2).isSpace());
                if (isFlags || (!flagsWritten && line.startsWith(QLatin1String("#|")))) {
                    if (!flagsWritten)
                        flagsLine();
                    flagsWritten = true;
                    if (isFlags)
                        continue;
                }
                sink.line(line);
            }
            if (!flagsWritten)
                flagsLine();
        }
    } else {
        comments(u"#", entry.translatorComments());
        comments(u"#.", entry.extractedComments());
        comments(u"#:", entry.references());
        flagsLine();
        comments(u"#|", entry.previous());
    }
    // Strings nobody changed keep the lines they were read from.
    const bool idLines = !entry.idLines().isEmpty();
    if (idLines) {
        sink.lines(entry.idLines());
    } else {
        if (!entry.msgctxt().isNull())
            formatStringTo(sink, u"msgctxt ", entry.msgctxt(), width);
        formatStringTo(sink, u"msgid ", entry.msgid(), width);
    }
    const QStringList msgstrs = entry.msgstrs();
    if (entry.msgidPlural().isNull()) {
        // An entry without any msgstr still gets the line a reader needs.
        formatStringTo(sink, u"msgstr ", msgstrs.value(0), width);
    } else {
        if (!idLines)
            formatStringTo(sink, u"msgid_plural ", entry.msgidPlural(), width);
        for (qsizetype i = 0; i < msgstrs.size(); ++i)
            formatStringTo(sink, QStringLiteral("msgstr[%1] ").arg(i), msgstrs.at(i), width);
    }
}

QStringList PoWriter::formatString(const QString& prefix, const QString& text, int width) const
{
    QStringList lines;
    LineSink sink(lines);
    formatStringTo(sink, prefix, text, width);
    return lines;
}

void PoWriter::formatStringTo(LineSink& sink, QStringView prefix, const QString& text, int width) const
{
    const QStringList raw = splitAfterNewlines(text);
    QStringList pieces;
    pieces.reserve(raw.size());
    for (const QString& piece : raw)
        pieces.append(PoEscapes::restore(escapeCString(piece)));
    auto wrapped = [&sink, prefix](const QStringList& segments) {
        sink.line(prefix, u"\"\"");
        for (const QString& segment : segments)
            sink.line(u"\"", segment, u"\"");
    };

    if (width == -1 || m_noWrap) {
        if (pieces.size() == 1)
            sink.line(prefix, u"\"", pieces.first(), u"\"");
        else
            wrapped(pieces);
        return;
    }
    const bool cjk = m_cjk;
    const int lineWidth = qMax(width, 10) - 2;
    // Most strings fit: they need neither the masks nor the line breaker.
    if (pieces.size() == 1 && fitsOnOneLine(pieces.first(), width - int(prefix.size()) - 2, cjk)) {
        sink.line(prefix, u"\"", pieces.first(), u"\"");
        return;
    }
    if (pieces.size() > 1 && std::all_of(pieces.cbegin(), pieces.cend(), [&](const QString& piece) {
            return fitsOnOneLine(piece, lineWidth, cjk);
        })) {
        wrapped(pieces);
        return;
    }

    // gettext's directive spans are found in the whole unescaped text, as its
    // writer finds them, then carried over to each escaped piece.
    const QByteArray directives =
        PoFormatDirectives::noBreakMask(text, m_language, prefix.startsWith(QLatin1String("msgstr")));
    QList<QByteArray> masks;
    qsizetype offset = 0;
    for (qsizetype p = 0; p < raw.size(); ++p) {
        const QString& piece = raw.at(p);
        QByteArray mask;
        mask.reserve(pieces.at(p).size());
        for (qsizetype i = 0; i < piece.size(); ++i) {
            mask.append(directives.at(offset + i));
            if (escapesToTwo(piece.at(i)))
                mask.append('x');
        }
        offset += piece.size();
        const QByteArray rules = noBreakMask(pieces.at(p));
        for (qsizetype i = 0; i < mask.size() && i < rules.size(); ++i) {
            if (rules.at(i) == 'x')
                mask[i] = 'x';
        }
        masks.append(mask);
    }

    if (pieces.size() == 1) {
        const QStringList segments =
            lineBreakSegments(pieces.first(), width - int(prefix.size()) - 2, 0, 0, masks.first(), cjk);
        if (segments.size() == 1) {
            sink.line(prefix, u"\"", pieces.first(), u"\"");
            return;
        }
    }
    QStringList segments;
    for (qsizetype i = 0; i < pieces.size(); ++i)
        segments.append(lineBreakSegments(pieces.at(i), lineWidth, 0, 0, masks.at(i), cjk));
    wrapped(segments);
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
    return lineBreakSegments(escapedText, width, 0, 0, noBreakMask(escapedText), m_cjk);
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
    const Language language = m_language;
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
