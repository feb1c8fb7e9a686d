/*
 * Reads Java properties text into entries and writes it back with new values, keeping the spelling
 * of what did not change. read() cuts the text into lines, joins continued ones, splits and
 * unescapes key and value, and sorts out repeated keys. After it, save() builds the whole text
 * anew in the order of the given keys, while editedRanges() finds just the ranges that differ,
 * which saveEdited() puts together through piecesOf(). Both ways share styleFor() and entryLine(),
 * so a changed line looks the same from either. Lines and entries are views into m_text, m_joined
 * and m_decoded, so these strings must stay unmodified as long as the entries are used.
 */
#include "frameworks/PropertiesDocument.h"

#include "core/StringTools.h"

#include <QSet>

#include <algorithm>

namespace {

// Compared exactly, including case; any other encoding name is handled as one that holds no more
// than U+00FF.
const QString s_utf8 = QStringLiteral("UTF-8");

bool isWhite(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\f');
}

qsizetype skipWhite(QStringView text, qsizetype from)
{
    while (from < text.size() && isWhite(text.at(from)))
        ++from;
    return from;
}

// Pairs of backslashes are escaped backslashes, so only an odd one left over continues the line:
// two at the end are a literal backslash, three are that and a continuation.
bool endsWithOddBackslashes(QStringView text)
{
    qsizetype count = 0;
    for (qsizetype i = text.size() - 1; i >= 0 && text.at(i) == QLatin1Char('\\'); --i)
        ++count;
    return count % 2 == 1;
}

// The text of an escaped key or value; nullopt for a malformed \uXXXX.
// Surrogate pairs come out joined, as they are UTF-16 units; a backslash
// that ends the text is dropped.
std::optional<QString> unescape(QStringView text)
{
    if (!text.contains(QLatin1Char('\\')))
        return text.toString();
    QString result;
    result.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c != QLatin1Char('\\')) {
            result += c;
            continue;
        }
        if (++i >= text.size())
            break;
        const QChar next = text.at(i);
        if (next == QLatin1Char('u')) {
            // i stands on the "u" and the last digit on i + 4, so an index equal to the size is
            // already one digit short.
            if (i + 4 >= text.size())
                return std::nullopt;
            int code = 0;
            for (int d = 1; d <= 4; ++d) {
                const int value = hexDigitValue(text.at(i + d));
                if (value < 0)
                    return std::nullopt;
                code = code * 16 + value;
            }
            result += QChar(char16_t(code));
            i += 4;
        } else if (next == QLatin1Char('t')) {
            result += QLatin1Char('\t');
        } else if (next == QLatin1Char('n')) {
            result += QLatin1Char('\n');
        } else if (next == QLatin1Char('r')) {
            result += QLatin1Char('\r');
        } else if (next == QLatin1Char('f')) {
            result += QLatin1Char('\f');
        } else {
            // Any other escaped character stands for itself, so \= gives = and \q gives q.
            result += next;
        }
    }
    return result;
}

// Must refuse whatever escapeText would change, since a plain text skips it. Refusing too much
// costs only time: non-ASCII characters are refused because their form depends on the encoding.
bool isPlainKey(QStringView text)
{
    for (const QChar c : text) {
        const ushort u = c.unicode();
        if (u <= 0x20 || u >= 0x7f || u == '!' || u == '#' || u == ':' || u == '=' || u == '\\')
            return false;
    }
    return true;
}

// As isPlainKey, but a blank matters only at the start, where a reader would take it for part of
// the separator. An empty value is plain.
bool isPlainValue(QStringView text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const ushort u = text.at(i).unicode();
        if (u < 0x20 || u >= 0x7f || u == '\\' || (i == 0 && u == 0x20))
            return false;
    }
    return true;
}

void appendHex4(QString& out, ushort code)
{
    static const char digits[] = "0123456789ABCDEF";
    out += QLatin1String("\\u");
    for (int shift = 12; shift >= 0; shift -= 4)
        out += QLatin1Char(digits[(code >> shift) & 0xf]);
}

// Escapes a key (every blank, and = : # !) or a value (a leading blank) as
// Properties.store does. Characters the file's encoding lacks become
// \uXXXX, never a replacement character; with rawLatin1 false, so do
// U+0080-U+00FF.
QString escapeText(QStringView text, bool isKey, bool utf8, bool rawLatin1)
{
    if (isKey ? isPlainKey(text) : isPlainValue(text))
        return text.toString();
    QString result;
    result.reserve(text.size() + 8);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        const ushort code = c.unicode();
        if (code == '\\') {
            result += QLatin1String("\\\\");
        } else if (code == ' ') {
            // A blank would end a key anywhere, but in a value only the first is at risk: two
            // leading blanks become an escaped one and a plain one, because the reader stops
            // skipping at the backslash.
            result += isKey || i == 0 ? QLatin1String("\\ ") : QLatin1String(" ");
        } else if (isKey && (code == '=' || code == ':' || code == '#' || code == '!')) {
            result += QLatin1Char('\\');
            result += c;
        } else if (code == '\t') {
            result += QLatin1String("\\t");
        } else if (code == '\n') {
            result += QLatin1String("\\n");
        } else if (code == '\r') {
            result += QLatin1String("\\r");
        } else if (code == '\f') {
            result += QLatin1String("\\f");
        } else if (code < 0x20 || (code >= 0x7f && code <= 0x9f)) {
            // Control characters are escaped whatever the encoding, U+0080 to U+009F included, so
            // the next branch sees only U+00A0 and above.
            appendHex4(result, code);
        } else if (code > 0x7f && !utf8 && (code > 0xff || !rawLatin1)) {
            appendHex4(result, code);
        } else {
            result += c;
        }
    }
    return result;
}

bool hasNonAscii(QStringView text)
{
    for (const QChar c : text) {
        if (c.unicode() > 0x7f)
            return true;
    }
    return false;
}

// Whether a text read as ISO-8859-1 is UTF-8 after all: its bytes form
// valid multi-byte UTF-8 sequences, and nothing else above ASCII.
bool readsAsUtf8(const QString& text)
{
    // Each character is taken as one byte here. The pair C3 A9 passes as a two-byte sequence, a
    // lone E9 fails, and pure ASCII gives false because no sequence was seen.
    bool multiByte = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const ushort c = text.at(i).unicode();
        if (c < 0x80)
            continue;
        if (c > 0xff)
            return false;
        // The sequence length that the lead byte announces; 0 for a byte that cannot lead one,
        // such as a continuation byte or C0, C1 and F5 to FF.
        const int length = c >= 0xc2 && c <= 0xdf ? 2 : c >= 0xe0 && c <= 0xef ? 3 : c >= 0xf0 && c <= 0xf4 ? 4 : 0;
        if (length == 0 || i + length > text.size())
            return false;
        for (int j = 1; j < length; ++j) {
            const ushort next = text.at(i + j).unicode();
            if (next < 0x80 || next > 0xbf)
                return false;
        }
        const ushort second = text.at(i + 1).unicode();
        // These second bytes would make overlong forms, surrogates or code points above U+10FFFF,
        // which UTF-8 forbids although the bit pattern fits.
        if ((c == 0xe0 && second < 0xa0) || (c == 0xed && second > 0x9f) || (c == 0xf0 && second < 0x90)
            || (c == 0xf4 && second > 0x8f))
            return false;
        multiByte = true;
        i += length - 1;
    }
    return multiByte;
}

bool fitsLatin1(QStringView text)
{
    for (const QChar c : text) {
        if (c.unicode() > 0xff)
            return false;
    }
    return true;
}

// The text the project holds for a value: it reads these separators as line
// breaks. A value that shows as the project's text is unchanged.
bool showsAs(QStringView value, QStringView text)
{
    if (value == text)
        return true;
    if (value.size() != text.size())
        return false;
    // The match goes one way: a separator in value needs a line feed in text. "a", U+2028, "b"
    // shows as "a", line feed, "b", but not the other way round.
    for (qsizetype i = 0; i < value.size(); ++i) {
        const char16_t u = value.at(i).unicode();
        const bool separator = u == 0x2028 || u == 0x2029 || u == 0xfdd0 || u == 0xfdd1;
        if (separator ? text.at(i) != QLatin1Char('\n') : text.at(i) != value.at(i))
            return false;
    }
    return true;
}

const QString s_repeatedKey = QStringLiteral("a key is given twice; its last value is read, as Java reads it");

} // namespace

void PropertiesDocument::read(const QString& text)
{
    // The lines are views into this copy, and lineStart() computes offsets from it, so it must not
    // change after the read.
    m_text = text;
    m_joined.clear();
    m_decoded.clear();
    m_lines.clear();
    m_entries.clear();
    m_byKey.clear();
    m_errors.clear();
    m_superseded.clear();
    m_repeatedKeyLines.clear();
    m_escapedNonAscii = false;
    m_trailerFrom = 0;
    m_finalNewline = true;

    // Lines end at CR LF, CR or LF.
    bool sawLf = false;
    bool sawCr = false;
    {
        const QStringView all(m_text);
        qsizetype from = 0;
        for (qsizetype i = 0; i < all.size(); ++i) {
            const QChar c = all.at(i);
            if (c != QLatin1Char('\n') && c != QLatin1Char('\r'))
                continue;
            m_lines << all.mid(from, i - from);
            // Steps onto the LF, so that CR LF counts as one line end and as LF in the test below.
            if (c == QLatin1Char('\r') && i + 1 < all.size() && all.at(i + 1) == QLatin1Char('\n'))
                ++i;
            if (all.at(i) == QLatin1Char('\n'))
                sawLf = true;
            else
                sawCr = true;
            from = i + 1;
        }
        // Always adds what follows the last line end, even when empty. "a=1" with a line end gives
        // two lines, and the empty second one is removed below; without one the single line stays
        // and m_finalNewline becomes false.
        m_lines << all.mid(from);
    }
    // Old Mac OS files and some editors end lines in a lone CR; the reader
    // gets LF for CR LF already (FileTraits), so only these are left.
    m_crOnly = sawCr && !sawLf;
    m_hasNonAscii = hasNonAscii(m_text);
    m_readsAsUtf8 = m_hasNonAscii && readsAsUtf8(m_text);
    if (!m_lines.isEmpty() && m_lines.last().isEmpty())
        m_lines.removeLast();
    else
        m_finalNewline = false;

    const QList<QStringView>& lines = m_lines;
    m_byKey.reserve(lines.size());
    m_entries.reserve(lines.size());
    bool replaced = false;
    QList<bool> gone;
    // Comment and blank lines since the last entry. They belong to the next entry and move or go
    // with it; those left at the end form the trailer.
    int pending = 0;
    for (qsizetype n = 0; n < lines.size(); ++n) {
        const QStringView first = lines.at(n);
        const qsizetype start = skipWhite(first, 0);
        // Tested before any joining, so a comment line that ends in a backslash does not continue.
        if (start == first.size() || first.at(start) == QLatin1Char('#') || first.at(start) == QLatin1Char('!')) {
            ++pending;
            continue;
        }
        const qsizetype firstLine = n;
        QStringView logical = first.mid(start);
        bool continued = endsWithOddBackslashes(logical);
        if (continued && n + 1 < lines.size()) {
            QString joined = logical.toString();
            // Drops the backslash and the next line's leading blanks: "a=x\" followed by "   y"
            // reads as "a=xy". A joined line may start with # or ! and is still part of the value.
            while (continued && n + 1 < lines.size()) {
                ++n;
                joined.chop(1);
                joined += lines.at(n).mid(skipWhite(lines.at(n), 0));
                continued = endsWithOddBackslashes(joined);
            }
            m_joined.append(std::move(joined));
            // The view points at the characters of the stored string, which stay in place when
            // m_joined grows and moves its strings.
            logical = m_joined.last();
        }
        // The last line of the text ends in a backslash with nothing to join, so the backslash is
        // dropped.
        if (continued)
            logical.chop(1);

        // The key ends at the first unescaped "=", ":" or blank; blanks and
        // one "=" or ":" after it separate it from the value.
        qsizetype keyEnd = 0;
        // Stays at the end when no separator is found, which gives a key with an empty value.
        qsizetype valueStart = logical.size();
        bool hasSeparator = false;
        bool backslash = false;
        for (; keyEnd < logical.size(); ++keyEnd) {
            const QChar c = logical.at(keyEnd);
            // The character behind a backslash never ends the key: "a\=b=c" has the raw key "a\=b"
            // and the value "c".
            if (backslash) {
                backslash = false;
                continue;
            }
            if (c == QLatin1Char('=') || c == QLatin1Char(':')) {
                valueStart = keyEnd + 1;
                hasSeparator = true;
                break;
            }
            if (isWhite(c)) {
                valueStart = keyEnd + 1;
                break;
            }
            backslash = c == QLatin1Char('\\');
        }
        // After a blank one "=" or ":" may still come: "a = b" has the separator " = ". A second
        // one belongs to the value, so "a = = b" gives "= b".
        while (valueStart < logical.size()) {
            const QChar c = logical.at(valueStart);
            if (!isWhite(c)) {
                if (!hasSeparator && (c == QLatin1Char('=') || c == QLatin1Char(':')))
                    hasSeparator = true;
                else
                    break;
            }
            ++valueStart;
        }
        const QStringView rawKey = logical.left(keyEnd);
        const int lineCount = int(n - firstLine + 1);
        const int line = int(firstLine + 1);
        // Most keys and values escape nothing and stay pieces of the line.
        auto unescaped = [this](QStringView raw) -> std::optional<QStringView> {
            if (!raw.contains(QLatin1Char('\\')))
                return raw;
            std::optional<QString> decoded = unescape(raw);
            if (!decoded)
                return std::nullopt;
            // Kept in m_decoded because the returned view needs an owner that outlives this loop.
            m_decoded.append(std::move(*decoded));
            return QStringView(m_decoded.last());
        };
        // A malformed key leaves value empty too, so the test below covers both.
        const std::optional<QStringView> key = unescaped(rawKey);
        const std::optional<QStringView> value = key ? unescaped(logical.mid(valueStart)) : std::nullopt;
        if (!value) {
            // The line gets no entry, so writing the file from the entries would lose it; this is
            // why save() and editedRanges() give nullopt once there is an error.
            m_errors.append({QStringLiteral("Malformed \\uxxxx encoding"), line});
            pending = 0;
            continue;
        }
        Entry entry;
        entry.key = *key;
        entry.value = *value;
        entry.line = line;
        entry.firstLine = int(firstLine);
        entry.lineCount = lineCount;
        entry.leadingCount = pending;
        pending = 0;
        if (lineCount == 1) {
            entry.prefix = first.left(start + keyEnd);
        } else {
            // A key can itself run over several lines, so its prefix is rebuilt from the first
            // line's indent and the joined raw key.
            m_joined.append(first.left(start).toString() + rawKey.toString());
            entry.prefix = m_joined.last();
        }
        entry.separator = logical.mid(keyEnd, valueStart - keyEnd);
        if (!m_hasNonAscii && !m_escapedNonAscii)
            m_escapedNonAscii = hasNonAscii(entry.key) || hasNonAscii(entry.value);
        const auto earlier = m_byKey.find(entry.key);
        if (earlier != m_byKey.end()) {
            // gone runs parallel to m_entries. The map then points to the newest entry, so with
            // three of a key the first two are marked in turn.
            gone[*earlier] = true;
            replaced = true;
            *earlier = int(m_entries.size());
            m_repeatedKeyLines.append(line);
        } else {
            m_byKey.insert(entry.key, int(m_entries.size()));
        }
        m_entries.append(std::move(entry));
        gone.append(false);
    }
    if (replaced) {
        // The last entry of the file is never superseded, so every earlier
        // one has a kept entry after it to travel with.
        QList<Entry> kept;
        // For the entries a, b, a the first a moves to m_superseded; b gets the range from 0 with
        // count 1 and the second a an empty range from 1. Thus the old a is written before b,
        // where it stood.
        int from = 0;
        for (qsizetype i = 0; i < m_entries.size(); ++i) {
            if (gone.at(i)) {
                m_superseded.append(std::move(m_entries[i]));
                continue;
            }
            Entry& entry = m_entries[i];
            entry.supersededFrom = from;
            entry.supersededCount = int(m_superseded.size()) - from;
            from = int(m_superseded.size());
            kept.append(std::move(entry));
        }
        m_entries = std::move(kept);
        // The indexes shifted when superseded entries were taken out, so the map is built again.
        m_byKey.clear();
        for (qsizetype i = 0; i < m_entries.size(); ++i)
            m_byKey.insert(m_entries.at(i).key, int(i));
    }
    // pending now counts the comment and blank lines behind the last entry.
    m_trailerFrom = int(lines.size()) - pending;
}

QString PropertiesDocument::repeatedKeyWarning()
{
    return s_repeatedKey;
}

PropertiesDocument::Style PropertiesDocument::styleFor(const QString& encoding) const
{
    Style style;
    style.utf8 = encoding == s_utf8;
    // Raw Latin-1 letters only where the file has them: in a file whose
    // bytes are UTF-8 they would make it neither.
    style.rawLatin1 = m_hasNonAscii && !(!style.utf8 && m_readsAsUtf8);
    // A file kept in ASCII by escapes is read by Latin-1 readers too; a raw
    // UTF-8 letter would read to other text there.
    style.raw = style.utf8 && (m_hasNonAscii || !m_escapedNonAscii);
    // New entries take the separator of the file's first entry, blanks included, such as " = ". An
    // entry that is a bare key has none, and then "=" is used.
    style.separator = m_entries.isEmpty() || m_entries.first().separator.isEmpty()
                          ? QStringLiteral("=")
                          : m_entries.first().separator.toString();
    return style;
}

QString PropertiesDocument::entryLine(const Entry& old, QStringView key, QStringView text,
                                      const Style& style) const
{
    const QString value = escapeText(text, false, style.raw, style.rawLatin1);
    // The old spelling of the key, its escapes and indent included, stays when the encoding can
    // hold it. Otherwise the key is escaped anew and the line starts without its indent.
    if (style.utf8 || fitsLatin1(old.prefix)) {
        QString line = old.prefix.toString();
        // An entry that was a bare key needs a separator before it can take a value.
        line += old.separator.isEmpty() ? QStringView(style.separator) : old.separator;
        line += value;
        return line;
    }
    return escapeText(key, true, style.raw, style.rawLatin1) + style.separator + value;
}

// The offset of a line in m_text, by pointer difference; this holds because the lines are views
// into that very string.
qsizetype PropertiesDocument::lineStart(int line) const
{
    return m_lines.at(line).data() - m_text.constData();
}

// The offset behind the line's last character, before its line end.
qsizetype PropertiesDocument::lineEnd(int line) const
{
    return lineStart(line) + m_lines.at(line).size();
}

bool PropertiesDocument::isSetAsideKey(QStringView key)
{
    // The program sets such an entry aside when it reads the file: no ID
    // can be blank.
    const QList<QStringView> parts = key.split(QLatin1Char('.'));
    // The empty key, "." and " . " have only blank parts, while "a." has a part with text and is
    // an ordinary key.
    return std::all_of(parts.cbegin(), parts.cend(), [](QStringView part) { return part.trimmed().isEmpty(); });
}

// keys and texts run in parallel. An entry that keys does not name is dropped with its comments,
// unless its value is empty or its key is set aside. nullopt means the document cannot be written
// from its entries.
std::optional<QString> PropertiesDocument::save(const QString& existing, const QStringList& keys,
                                                const QStringList& texts, const QString& encoding) const
{
    if (!m_errors.isEmpty() || m_entries.isEmpty())
        return std::nullopt;
    const Style style = styleFor(encoding);
    const bool utf8 = style.utf8;

    // The saved entries in their order, each followed by the file's entries
    // with an empty value that no saved entry has and that come after it in
    // the file (up to the next saved one); those before every saved one
    // come first. The file holds them on purpose, and the project cannot
    // tell them from a text nobody has written yet.
    struct Out
    {
        // Views into keys, texts or the entries, which outlive the list.
        QStringView key;
        QStringView text;
    };
    QList<Out> order;
    order.reserve(keys.size());
    // An entry of a set-aside key (see isSetAsideKey) stays as it stands too.
    const auto kept = [](const Entry& entry) { return entry.value.isEmpty() || isSetAsideKey(entry.key); };
    bool anyEmpty = false;
    for (const Entry& entry : m_entries)
        anyEmpty = anyEmpty || kept(entry);
    // With no such entry to keep, the order is simply that of keys.
    if (!anyEmpty) {
        for (qsizetype i = 0; i < keys.size(); ++i)
            order.append(Out{keys.at(i), texts.at(i)});
    } else {
        QList<bool> saved(m_entries.size(), false);
        for (const QString& key : keys) {
            const auto found = m_byKey.constFind(key);
            if (found != m_byKey.constEnd())
                saved[*found] = true;
        }
        // Index of a saved entry to the kept ones that follow it. For a file with a, an empty b
        // and c, saved as c, a, the map holds b under a, and the order becomes c, a, b.
        QHash<int, QList<int>> after;
        int last = -1;
        for (qsizetype i = 0; i < m_entries.size(); ++i) {
            if (saved.at(i)) {
                last = int(i);
                continue;
            }
            if (!kept(m_entries.at(i)))
                continue;
            if (last < 0)
                order.append(Out{m_entries.at(i).key, m_entries.at(i).value});
            else
                after[last].append(int(i));
        }
        for (qsizetype i = 0; i < keys.size(); ++i) {
            order.append(Out{keys.at(i), texts.at(i)});
            const auto found = m_byKey.constFind(keys.at(i));
            if (found == m_byKey.constEnd())
                continue;
            const auto following = after.find(*found);
            if (following == after.end())
                continue;
            for (const int index : std::as_const(*following))
                order.append(Out{m_entries.at(index).key, m_entries.at(index).value});
            // Erased once used, so a key listed twice does not bring its followers twice.
            after.erase(following);
        }
    }
    // The earlier entries of a key stay only while the key is written:
    // alone they would make Java read an old text.
    QSet<QStringView> writtenKeys;
    if (!m_superseded.isEmpty()) {
        for (const Out& item : std::as_const(order))
            writtenKeys.insert(item.key);
    }

    // A file with both kinds of line end, or with LF alone, is written with LF; only one that has
    // nothing but CR keeps CR.
    const QChar lineEnd = m_crOnly ? QLatin1Char('\r') : QLatin1Char('\n');
    QString out;
    out.reserve(existing.size() + existing.size() / 8 + 64);
    bool any = false;
    // The line end goes before each line except the first, so whether the text ends in one is
    // decided at the very end.
    auto add = [&out, &any, lineEnd](QStringView line) {
        if (any)
            out += lineEnd;
        out += line;
        any = true;
    };
    auto addLines = [this, &add](int from, int count) {
        for (int i = from; i < from + count; ++i)
            add(m_lines.at(i));
    };
    auto linesFitLatin1 = [this](int from, int count) {
        for (int i = from; i < from + count; ++i) {
            if (!fitsLatin1(m_lines.at(i)))
                return false;
        }
        return true;
    };
    // written guards the file's entries by index and writtenNew the keys the file lacks. In both
    // cases the first text given for a key is used and later ones are skipped.
    QList<bool> written(m_entries.size(), false);
    QSet<QStringView> writtenNew;
    for (const Out& item : std::as_const(order)) {
        const auto found = m_byKey.constFind(item.key);
        if (found == m_byKey.constEnd()) {
            if (writtenNew.contains(item.key))
                continue;
            writtenNew.insert(item.key);
            add(escapeText(item.key, true, style.raw, style.rawLatin1) + style.separator
                + escapeText(item.text, false, style.raw, style.rawLatin1));
            continue;
        }
        if (written.at(*found))
            continue;
        written[*found] = true;
        const Entry& old = m_entries.at(*found);
        // Superseded entries go out with their own comments and original lines, ahead of the
        // comments of the entry they travel with.
        for (int i = old.supersededFrom; i < old.supersededFrom + old.supersededCount; ++i) {
            const Entry& earlier = m_superseded.at(i);
            if (writtenKeys.contains(earlier.key))
                addLines(earlier.firstLine - earlier.leadingCount, earlier.leadingCount + earlier.lineCount);
        }
        addLines(old.firstLine - old.leadingCount, old.leadingCount);
        // An unchanged value goes back as its original lines, with continuations and escapes
        // intact. When those lines hold characters the encoding lacks, the entry is written anew
        // so that they are escaped.
        if (showsAs(old.value, item.text) && (utf8 || linesFitLatin1(old.firstLine, old.lineCount))) {
            addLines(old.firstLine, old.lineCount);
            continue;
        }
        add(entryLine(old, item.key, item.text, style));
    }
    addLines(m_trailerFrom, int(m_lines.size()) - m_trailerFrom);
    // Empty but not nullopt: the save succeeded and nothing is left to write.
    if (!any)
        return QStringLiteral("");
    // A text built from an empty existing one ends in a line end whatever the document read had.
    if (m_finalNewline || existing.isEmpty())
        out += lineEnd;
    return out;
}

std::optional<QString> PropertiesDocument::saveEdited(const QList<Edit>& edits, const QString& encoding) const
{
    const std::optional<QList<Replacement>> replacements = editedRanges(edits, encoding);
    if (!replacements)
        return std::nullopt;
    // Nothing differs, so the text comes back exactly as it was read.
    if (replacements->isEmpty())
        return m_text;
    QString out;
    out.reserve(m_text.size() + 64);
    for (const QStringView piece : piecesOf(m_text, *replacements))
        out += piece;
    return out;
}

// The unchanged stretches and the new texts in turn. The replacements must be in ascending order
// without overlap, and both arguments must outlive the views. For "a=1" and "b=2" on two lines,
// replacing 4 to 7 gives the first line with its line end, the new text, and the last line end.
QList<QStringView> PropertiesDocument::piecesOf(const QString& text, const QList<Replacement>& replacements)
{
    QList<QStringView> pieces;
    pieces.reserve(replacements.size() * 2 + 1);
    qsizetype copied = 0;
    for (const Replacement& replacement : replacements) {
        pieces << QStringView(text).mid(copied, replacement.from - copied) << QStringView(replacement.text);
        copied = replacement.to;
    }
    pieces << QStringView(text).mid(copied);
    return pieces;
}

// An empty list means that nothing changes; nullopt means that these edits need the whole save
// instead. Text outside the ranges keeps its order and its line ends, even mixed ones.
std::optional<QList<PropertiesDocument::Replacement>> PropertiesDocument::editedRanges(const QList<Edit>& edits,
                                                                                       const QString& encoding) const
{
    if (!m_errors.isEmpty() || m_entries.isEmpty())
        return std::nullopt;
    const Style style = styleFor(encoding);

    struct Span
    {
        qsizetype from;
        qsizetype to;
        QString text;
        bool removal;
    };
    QList<Span> spans;
    // The lines of an entry with the comment lines before it, and the line
    // end after them; at the end of a file without a final line end, the
    // line end before them instead.
    auto removeBlock = [this, &spans](const Entry& entry) {
        const int first = entry.firstLine - entry.leadingCount;
        const int last = entry.firstLine + entry.lineCount - 1;
        qsizetype from = lineStart(first);
        qsizetype to = last + 1 < m_lines.size() ? lineStart(last + 1) : m_text.size();
        // Removing "b=2" from "a=1", line feed, "b=2" takes 3 to 7 rather than 4 to 7, so no line
        // end stays behind.
        if (last + 1 == m_lines.size() && !m_finalNewline && first > 0)
            from = lineEnd(first - 1);
        spans.append({from, to, QString(), true});
    };
    QSet<QString> seen;
    for (const Edit& edit : edits) {
        // The first edit of a key counts, as the first text does in save().
        if (seen.contains(edit.key))
            continue;
        seen.insert(edit.key);
        const auto found = m_byKey.constFind(edit.key);
        if (found == m_byKey.constEnd()) {
            // Where a new key goes is the whole save's to tell.
            if (edit.text)
                return std::nullopt;
            // Removing a key the file does not have changes nothing.
            continue;
        }
        const Entry& old = m_entries.at(*found);
        if (!edit.text) {
            // The save keeps a key the file holds empty on purpose.
            if (old.value.isEmpty())
                continue;
            removeBlock(old);
            // The earlier entries of the key go too, or the last of them would become its value.
            for (const Entry& earlier : m_superseded) {
                if (earlier.key == edit.key)
                    removeBlock(earlier);
            }
            continue;
        }
        // UTF-8 holds any line; otherwise each line of the entry is checked, and an unchanged
        // value is still rewritten when one does not fit.
        bool fits = style.utf8;
        for (int i = old.firstLine; !fits && i < old.firstLine + old.lineCount; ++i)
            fits = fitsLatin1(m_lines.at(i));
        if (showsAs(old.value, *edit.text) && fits)
            continue;
        // Covers the entry's own lines only: the comments before it and the line end behind it
        // stay.
        spans.append({lineStart(old.firstLine), lineEnd(old.firstLine + old.lineCount - 1),
                      entryLine(old, edit.key, *edit.text, style), false});
    }
    QList<Replacement> replacements;
    if (spans.isEmpty())
        return replacements;

    // Edits come in any order, but the overlap test below and piecesOf() need ascending ranges.
    std::sort(spans.begin(), spans.end(), [](const Span& a, const Span& b) { return a.from < b.from; });
    qsizetype at = 0;
    for (qsizetype i = 0; i < spans.size(); ++i) {
        // A copy, as merging may move its end. Removing the last two of the lines a=1, b=2, c=3
        // without a final line end gives 4 to 8 and 7 to 11, which become 4 to 11.
        Span span = spans.at(i);
        // Removals that touch (the last entries of a file without a final
        // line end) are one.
        while (span.removal && i + 1 < spans.size() && spans.at(i + 1).removal && spans.at(i + 1).from <= span.to)
            span.to = std::max(span.to, spans.at(++i).to);
        // An overlap that merging did not resolve cannot be written as separate ranges, so it is
        // left to the whole save.
        if (span.from < at)
            return std::nullopt;
        replacements.append({span.from, span.to, span.text});
        at = span.to;
    }
    return replacements;
}
