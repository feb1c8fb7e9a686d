#include "frameworks/YamlBlockDocument.h"

#include "core/StringTools.h"
#include "core/WorkPulse.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace {

const QChar s_separator(0);

QString pathKey(const QStringList& keys)
{
    return keys.join(s_separator);
}

// What String.prototype.trim takes away besides the blank: the module's
// line scan trims with it, the YAML parser only drops blanks, so a line
// where the two differ is left to the script.
bool isScriptWhitespace(QChar c)
{
    const ushort u = c.unicode();
    return u == 0x0b || u == 0x0c || u == 0xa0 || u == 0x1680 || (u >= 0x2000 && u <= 0x200a) || u == 0x2028
           || u == 0x2029 || u == 0x202f || u == 0x205f || u == 0x3000 || u == 0xfeff;
}

// Characters the YAML parser refuses or reads as something other than text
// (YAML 1.2, 5.1), and the tab and carriage return, which the subset leaves
// to the script.
bool isRefused(const QString& text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const ushort u = text.at(i).unicode();
        if (u == '\n')
            continue;
        if (u < 0x20 || (u >= 0x7f && u <= 0x9f) || u == 0xfeff || u == 0xfffe || u == 0xffff)
            return true;
        if (QChar::isHighSurrogate(u)) {
            if (i + 1 >= text.size() || !text.at(i + 1).isLowSurrogate())
                return true;
            ++i;
        } else if (QChar::isLowSurrogate(u)) {
            return true;
        }
    }
    return false;
}

bool isNullSpelling(const QString& plain)
{
    return plain == QLatin1String("~") || plain == QLatin1String("null") || plain == QLatin1String("Null")
           || plain == QLatin1String("NULL");
}

// Strips blanks; nullopt where other whitespace would then stand at an end.
std::optional<QString> stripped(const QString& text)
{
    qsizetype from = 0;
    qsizetype to = text.size();
    while (from < to && text.at(from) == QLatin1Char(' '))
        ++from;
    while (to > from && text.at(to - 1) == QLatin1Char(' '))
        --to;
    if (from < to && (isScriptWhitespace(text.at(from)) || isScriptWhitespace(text.at(to - 1))))
        return std::nullopt;
    return text.mid(from, to - from);
}

// A value with its blanks stripped. Other whitespace after it (a no-break
// space, as editors leave them behind translated texts) is part of a plain
// text for Ruby's and the modules' parsers alike, so it stays; but a line
// or paragraph separator, which Ruby takes for a line break, and other
// whitespace first are left to the script.
std::optional<QString> strippedValue(const QString& text)
{
    qsizetype from = 0;
    qsizetype to = text.size();
    while (from < to && text.at(from) == QLatin1Char(' '))
        ++from;
    while (to > from && text.at(to - 1) == QLatin1Char(' '))
        --to;
    if (from < to
        && (isScriptWhitespace(text.at(from)) || text.at(to - 1) == QChar(0x2028) || text.at(to - 1) == QChar(0x2029)
            || text.at(to - 1) == QChar(0xfeff)))
        return std::nullopt;
    return text.mid(from, to - from);
}

// A plain scalar that the modules' load schema reads as its own text: no
// indicator first (but the colon of a Ruby symbol, ":day"), no comment,
// mapping colon or tab, no spelling of null.
bool readsAsItself(const QString& plain)
{
    if (plain.isEmpty())
        return false;
    const bool symbol = plain.size() > 1 && plain.at(0) == QLatin1Char(':');
    const ushort f = plain.at(symbol ? 1 : 0).unicode();
    const bool firstOk = (f >= 'A' && f <= 'Z') || (f >= 'a' && f <= 'z') || (f >= '0' && f <= '9') || f == '_'
                         || (f >= 0xa1 && f <= 0xd7ff);
    if (!firstOk || plain.contains(QLatin1Char('\t')))
        return false;
    if (plain.contains(QLatin1String(": ")) || plain.contains(QLatin1String(" #")))
        return false;
    if (plain.endsWith(QLatin1Char(':')) || plain.endsWith(QLatin1Char(' ')))
        return false;
    return !isNullSpelling(plain);
}

// A plain value of a block map or list that the load schema reads as its own
// text: beside what readsAsItself takes, one that starts with punctuation
// other than YAML's indicators or with a character past Latin-1 (YAML 1.2,
// 7.3.3: ns-plain-first), as markup ("<b>"), hints ("(optional)") and
// emoji do.
bool readsAsItselfInBlock(const QString& plain)
{
    if (readsAsItself(plain))
        return true;
    if (plain.isEmpty())
        return false;
    const QChar first = plain.at(0);
    const ushort f = first.unicode();
    if (f <= 0x20 || f == 0x85 || f == 0xa0 || isScriptWhitespace(first)
        || (f < 0x80 && std::strchr(",[]{}#&*!|>'\"%@`", char(f))))
        return false;
    // "-", "?" and ":" start a plain text only before a character that is no blank.
    if ((first == QLatin1Char('-') || first == QLatin1Char('?') || first == QLatin1Char(':'))
        && (plain.size() < 2 || plain.at(1) == QLatin1Char(' ')))
        return false;
    // A merge key's spelling resolves as one.
    if (plain == QLatin1String("<<"))
        return false;
    if (plain.contains(QLatin1Char('\t')) || plain.contains(QLatin1String(": ")) || plain.contains(QLatin1String(" #")))
        return false;
    return !plain.endsWith(QLatin1Char(':')) && !plain.endsWith(QLatin1Char(' ')) && !isNullSpelling(plain);
}

// A quoted scalar starting at from; end receives the index after its
// closing quote. The escapes of double quotes are YAML 1.2's (5.7), as the
// modules' parser reads them; text may run on over further lines, folded as
// YAML 1.2 folds flow scalars (7.3): the blanks around a line break go, the
// break becomes a blank and each empty line after it a line break; an
// escaped line break joins the lines, keeping the blanks before it and a
// line break for each empty line after it. nullopt for any other escape,
// an escape to a surrogate or beyond U+10FFFF, and a quote left open.
std::optional<QString> quotedScalar(const QString& text, qsizetype from, qsizetype* end)
{
    const QChar quote = text.at(from);
    QString result;
    // The end of the result but for the blanks written last, which a line
    // break drops; escaped blanks stay.
    qsizetype kept = 0;
    // Skips the blanks after a line break and the empty lines after those;
    // i is left on the last of them. The count of empty lines.
    auto skipEmptyLines = [&text](qsizetype* i) {
        int emptyLines = 0;
        for (;;) {
            while (*i + 1 < text.size() && text.at(*i + 1) == QLatin1Char(' '))
                ++*i;
            if (*i + 1 >= text.size() || text.at(*i + 1) != QLatin1Char('\n'))
                return emptyLines;
            ++*i;
            ++emptyLines;
        }
    };
    for (qsizetype i = from + 1; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == quote) {
            if (quote == QLatin1Char('\'') && i + 1 < text.size() && text.at(i + 1) == quote) {
                result += quote;
                kept = result.size();
                ++i;
                continue;
            }
            *end = i + 1;
            return result;
        }
        if (c == QLatin1Char('\n')) {
            result.truncate(kept);
            const int emptyLines = skipEmptyLines(&i);
            result += emptyLines == 0 ? QString(QLatin1Char(' ')) : QString(emptyLines, QLatin1Char('\n'));
            kept = result.size();
            continue;
        }
        if (c != QLatin1Char('\\') || quote == QLatin1Char('\'')) {
            result += c;
            if (c != QLatin1Char(' '))
                kept = result.size();
            continue;
        }
        if (++i >= text.size())
            return std::nullopt;
        if (text.at(i) == QLatin1Char('\n')) {
            result += QString(skipEmptyLines(&i), QLatin1Char('\n'));
            kept = result.size();
            continue;
        }
        const char e = text.at(i).unicode() < 0x80 ? char(text.at(i).unicode()) : '?';
        static const char simple[] = "0abtnvfre \"/\\N_LP";
        static const char16_t meaning[] = {0x00, 0x07, 0x08, 0x09, 0x0a, 0x0b, 0x0c, 0x0d, 0x1b,
                                           0x20, 0x22, 0x2f, 0x5c, 0x85, 0xa0, 0x2028, 0x2029};
        if (const char* found = e != 0 ? std::strchr(simple, e) : nullptr) {
            result += QChar(meaning[found - simple]);
            kept = result.size();
            continue;
        }
        const int digits = e == 'x' ? 2 : e == 'u' ? 4 : e == 'U' ? 8 : 0;
        if (digits == 0 || i + digits >= text.size())
            return std::nullopt;
        char32_t code = 0;
        for (int d = 1; d <= digits; ++d) {
            const int value = hexDigitValue(text.at(i + d));
            if (value < 0)
                return std::nullopt;
            code = (code << 4) | char32_t(value);
        }
        i += digits;
        if ((code >= 0xd800 && code <= 0xdfff) || code > 0x10ffff)
            return std::nullopt;
        result += QString::fromUcs4(&code, 1);
        kept = result.size();
    }
    return std::nullopt;
}

// Whether what follows a scalar on its line is nothing or a comment.
bool onlyComment(const QString& text, qsizetype from)
{
    if (from >= text.size())
        return true;
    if (text.at(from) != QLatin1Char(' '))
        return false;
    while (from < text.size() && text.at(from) == QLatin1Char(' '))
        ++from;
    return from >= text.size() || text.at(from) == QLatin1Char('#');
}

// The text of a one-line scalar (blanks stripped): plain as readsAsItself
// takes it, a null (its spelling when tagged as a text), single- or
// double-quoted; each may be followed by a comment.
std::optional<QString> inlineScalar(const QString& value, bool tagged = false)
{
    if (value.startsWith(QLatin1Char('\'')) || value.startsWith(QLatin1Char('"'))) {
        qsizetype end = 0;
        std::optional<QString> text = quotedScalar(value, 0, &end);
        if (!text || !onlyComment(value, end))
            return std::nullopt;
        return text;
    }
    QString plain = value;
    const qsizetype comment = plain.indexOf(QLatin1String(" #"));
    if (comment >= 0) {
        plain.truncate(comment);
        while (plain.endsWith(QLatin1Char(' ')))
            plain.chop(1);
    }
    if (isNullSpelling(plain))
        return tagged ? plain : QString();
    if (!readsAsItselfInBlock(plain))
        return std::nullopt;
    return plain;
}

// The items of a one-line flow sequence of scalars ("[a, 'b', ~]"),
// followed by nothing or a comment.
std::optional<QStringList> flowItems(const QString& value)
{
    QStringList items;
    qsizetype i = 1;
    for (;;) {
        while (i < value.size() && value.at(i) == QLatin1Char(' '))
            ++i;
        if (i >= value.size())
            return std::nullopt;
        const QChar c = value.at(i);
        QString item;
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            qsizetype end = 0;
            const std::optional<QString> quoted = quotedScalar(value, i, &end);
            if (!quoted)
                return std::nullopt;
            item = *quoted;
            i = end;
        } else {
            qsizetype end = i;
            while (end < value.size() && value.at(end) != QLatin1Char(',') && value.at(end) != QLatin1Char(']'))
                ++end;
            QString plain = value.mid(i, end - i);
            while (plain.endsWith(QLatin1Char(' ')))
                plain.chop(1);
            // Flow indicators, comments and colons (but a symbol's) end a
            // plain scalar there.
            for (qsizetype k = 0; k < plain.size(); ++k) {
                const QChar p = plain.at(k);
                if (p == QLatin1Char('[') || p == QLatin1Char('{') || p == QLatin1Char('}') || p == QLatin1Char('#')
                    || (p == QLatin1Char(':') && k > 0))
                    return std::nullopt;
            }
            if (plain == QLatin1String("~") || isNullSpelling(plain))
                item.clear();
            else if (readsAsItself(plain))
                item = plain;
            else
                return std::nullopt;
            i = end;
        }
        items << item;
        while (i < value.size() && value.at(i) == QLatin1Char(' '))
            ++i;
        if (i >= value.size())
            return std::nullopt;
        if (value.at(i) == QLatin1Char(']'))
            return onlyComment(value, i + 1) ? std::optional<QStringList>(items) : std::nullopt;
        if (value.at(i) != QLatin1Char(','))
            return std::nullopt;
        ++i;
    }
}

// The keys and texts of a one-line flow map of scalars ("{one: x, 'b': ~}"),
// followed by nothing or a comment; nullopt for an empty map, a key or text
// holding flow indicators or colons, and a colon not followed by a blank.
std::optional<QList<std::pair<QString, QString>>> flowPairs(const QString& value)
{
    QList<std::pair<QString, QString>> pairs;
    // A scalar up to one of the stops; plain ones as readsAsItself takes them.
    auto scalarAt = [&value](qsizetype* i, const char* stops, bool key) -> std::optional<QString> {
        while (*i < value.size() && value.at(*i) == QLatin1Char(' '))
            ++*i;
        if (*i >= value.size())
            return std::nullopt;
        if (value.at(*i) == QLatin1Char('\'') || value.at(*i) == QLatin1Char('"')) {
            qsizetype end = 0;
            std::optional<QString> quoted = quotedScalar(value, *i, &end);
            *i = end;
            return quoted;
        }
        qsizetype end = *i;
        while (end < value.size()
               && !(value.at(end).unicode() < 0x80 && std::strchr(stops, char(value.at(end).unicode()))))
            ++end;
        QString plain = value.mid(*i, end - *i);
        *i = end;
        while (plain.endsWith(QLatin1Char(' ')))
            plain.chop(1);
        for (const QChar p : std::as_const(plain)) {
            if (QStringLiteral("[]{},#:").contains(p))
                return std::nullopt;
        }
        if (!key && isNullSpelling(plain))
            return QString();
        if (!readsAsItself(plain))
            return std::nullopt;
        return plain;
    };
    qsizetype i = 1;
    for (;;) {
        const std::optional<QString> key = scalarAt(&i, ":,}", true);
        if (!key)
            return std::nullopt;
        while (i < value.size() && value.at(i) == QLatin1Char(' '))
            ++i;
        if (i + 1 >= value.size() || value.at(i) != QLatin1Char(':') || value.at(i + 1) != QLatin1Char(' '))
            return std::nullopt;
        ++i;
        const std::optional<QString> text = scalarAt(&i, ",}", false);
        if (!text)
            return std::nullopt;
        pairs.append({*key, *text});
        while (i < value.size() && value.at(i) == QLatin1Char(' '))
            ++i;
        if (i >= value.size())
            return std::nullopt;
        if (value.at(i) == QLatin1Char('}'))
            return onlyComment(value, i + 1) ? std::optional<QList<std::pair<QString, QString>>>(pairs)
                                             : std::nullopt;
        if (value.at(i) != QLatin1Char(','))
            return std::nullopt;
        ++i;
    }
}

// The text of a literal or folded block scalar ("|", "|-", ">", ">-", and
// "|+", ">+" but for the empty lines after its last line) from its further
// lines, as YAML 1.2 (8.1) reads it; indent is the content's column, -1 to
// take the first line's; nullopt for lines the
// subset leaves to the script: one less indented than the first, a folded
// line indented further, a line of blanks before the first.
std::optional<QString> blockScalar(const YamlBlockDocument::BlockHeader& header, const QStringList& lines,
                                   int indent)
{
    const bool folded = header.folded;
    const bool strip = header.chomping == QLatin1Char('-');
    QString result;
    int emptyLines = 0;
    bool readContent = false;
    for (const QString& line : lines) {
        if (line.isEmpty()) {
            ++emptyLines;
            continue;
        }
        int col = 0;
        while (col < line.size() && line.at(col) == QLatin1Char(' '))
            ++col;
        if (col == line.size()) {
            if (indent < 0)
                return std::nullopt;
            // Blanks up to the indentation make an empty line; past it
            // they are a line of the text (a folded one is the script's).
            if (col <= indent) {
                ++emptyLines;
                continue;
            }
        }
        if (indent < 0)
            indent = col;
        if (col < indent || (folded && col > indent))
            return std::nullopt;
        if (folded && readContent && emptyLines == 0)
            result += QLatin1Char(' ');
        else
            result += QString((!folded && readContent) ? emptyLines + 1 : emptyLines, QLatin1Char('\n'));
        result += line.mid(indent);
        readContent = true;
        emptyLines = 0;
    }
    if (readContent && !strip)
        result += QLatin1Char('\n');
    return result;
}

// A one-line scalar (keys): plain as readsAsItself takes it, or quoted.
std::optional<QString> lexicalScalar(const QString& text)
{
    if (text.startsWith(QLatin1Char('\'')) || text.startsWith(QLatin1Char('"'))) {
        qsizetype end = 0;
        std::optional<QString> quoted = quotedScalar(text, 0, &end);
        if (!quoted || end != text.size())
            return std::nullopt;
        return quoted;
    }
    if (!readsAsItself(text))
        return std::nullopt;
    return text;
}

struct SplitKey
{
    QString key;  // the key as the parser reads it
    QString part; // as written, before the colon
    QString rest; // after the colon
    bool merge = false; // a plain "<<", which merges the map it names
};

// A key line's key, as the modules' scan splits it; nullopt for any key
// that is not plain or quoted.
std::optional<SplitKey> splitKey(const QString& body)
{
    if (body.isEmpty())
        return std::nullopt;
    const QChar first = body.at(0);
    qsizetype colon = -1;
    if (first == QLatin1Char('"') || first == QLatin1Char('\'')) {
        qsizetype close = -1;
        for (qsizetype i = 1; i < body.size(); ++i) {
            if (first == QLatin1Char('"') && body.at(i) == QLatin1Char('\\')) {
                ++i;
                continue;
            }
            if (body.at(i) != first)
                continue;
            // A doubled quote stands for one inside single quotes.
            if (first == QLatin1Char('\'') && i + 1 < body.size() && body.at(i + 1) == first) {
                ++i;
                continue;
            }
            close = i;
            break;
        }
        if (close < 0)
            return std::nullopt;
        qsizetype i = close + 1;
        while (i < body.size() && body.at(i) == QLatin1Char(' '))
            ++i;
        if (i >= body.size() || body.at(i) != QLatin1Char(':'))
            return std::nullopt;
        colon = i;
    } else {
        for (qsizetype i = 0; i < body.size(); ++i) {
            const QChar c = body.at(i);
            if (c == QLatin1Char('#') && i > 0 && body.at(i - 1) == QLatin1Char(' '))
                return std::nullopt;
            if (c == QLatin1Char(':') && (i + 1 == body.size() || body.at(i + 1) == QLatin1Char(' '))) {
                colon = i;
                break;
            }
        }
        if (colon < 0)
            return std::nullopt;
    }
    if (colon + 1 < body.size() && body.at(colon + 1) != QLatin1Char(' '))
        return std::nullopt;
    SplitKey result;
    result.part = body.left(colon);
    result.rest = body.mid(colon + 1);
    const std::optional<QString> raw = stripped(result.part);
    if (!raw)
        return std::nullopt;
    if (*raw == QLatin1String("<<")) {
        result.key = *raw;
        result.merge = true;
        return result;
    }
    const std::optional<QString> key = lexicalScalar(*raw);
    if (!key)
        return std::nullopt;
    result.key = *key;
    return result;
}

} // namespace

bool YamlBlockDocument::readsAsPlainText(const QString& plain)
{
    return readsAsItself(plain);
}

bool YamlBlockDocument::readsAsPlainValue(const QString& plain)
{
    return readsAsItselfInBlock(plain);
}

bool YamlBlockDocument::holdsRefusedCharacters(const QString& text)
{
    return isRefused(text);
}

std::optional<QString> YamlBlockDocument::quotedScalarAt(const QString& text, qsizetype from, qsizetype* end)
{
    return quotedScalar(text, from, end);
}

std::optional<YamlBlockDocument::BlockHeader> YamlBlockDocument::blockHeader(const QString& value)
{
    if (value.isEmpty() || (value.at(0) != QLatin1Char('|') && value.at(0) != QLatin1Char('>')))
        return std::nullopt;
    BlockHeader header;
    header.folded = value.at(0) == QLatin1Char('>');
    // The indicators in either order (YAML 1.2, 8.1.1).
    for (qsizetype i = 1; i < value.size(); ++i) {
        const QChar c = value.at(i);
        if ((c == QLatin1Char('-') || c == QLatin1Char('+')) && header.chomping.isNull())
            header.chomping = c;
        else if (c >= QLatin1Char('1') && c <= QLatin1Char('9') && header.indentation == 0)
            header.indentation = c.unicode() - '0';
        else
            return std::nullopt;
    }
    return header;
}

namespace {

bool isDash(const QString& body)
{
    return body == QLatin1String("-") || body.startsWith(QLatin1String("- "));
}

// Whether an entry's value is nothing or a comment, so a collection may
// follow on the lines below it.
bool opens(const YamlBlockDocument::Entry& entry)
{
    if (entry.flow || !entry.cont.isEmpty())
        return false;
    const QString value = entry.rest.trimmed();
    return value.isEmpty() || value.startsWith(QLatin1Char('#'));
}

bool isIndex(const QString& name)
{
    if (name.isEmpty() || (name.size() > 1 && name.at(0) == QLatin1Char('0')))
        return false;
    for (const QChar c : name) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    }
    return true;
}

// A script object lists the keys that are array indexes first, in
// ascending order, then the others in the order they were added.
QStringList objectOrder(const QStringList& keys)
{
    QList<std::pair<quint32, QString>> indexes;
    QStringList others;
    for (const QString& key : keys) {
        bool ok = false;
        const qulonglong value = key.toULongLong(&ok);
        if (ok && isIndex(key) && value <= 4294967294ULL)
            indexes.append({quint32(value), key});
        else
            others << key;
    }
    if (indexes.isEmpty())
        return keys;
    std::stable_sort(indexes.begin(), indexes.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    QStringList result;
    result.reserve(keys.size());
    for (const auto& index : std::as_const(indexes))
        result << index.second;
    return result + others;
}

// Anchor and alias names as Rails files spell them; any other name is left
// to the script.
bool isAnchorName(const QString& name)
{
    if (name.isEmpty())
        return false;
    for (const QChar c : name) {
        const ushort u = c.unicode();
        if (!((u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') || u == '_' || u == '-'))
            return false;
    }
    return true;
}

// The name of "&name" or "*name" at the start of value and what follows it
// (blanks skipped); nullopt for a name isAnchorName refuses.
std::optional<std::pair<QString, QString>> splitName(const QString& value)
{
    qsizetype end = value.indexOf(QLatin1Char(' '));
    if (end < 0)
        end = value.size();
    const QString name = value.mid(1, end - 1);
    if (!isAnchorName(name))
        return std::nullopt;
    while (end < value.size() && value.at(end) == QLatin1Char(' '))
        ++end;
    return std::make_pair(name, value.mid(end));
}

// The names of a flow list of aliases ("[*a, *b]"), followed by nothing or
// a comment.
std::optional<QStringList> aliasList(const QString& value)
{
    QStringList names;
    qsizetype i = 1;
    for (;;) {
        while (i < value.size() && value.at(i) == QLatin1Char(' '))
            ++i;
        if (i >= value.size() || value.at(i) != QLatin1Char('*'))
            return std::nullopt;
        qsizetype end = ++i;
        while (end < value.size() && value.at(end) != QLatin1Char(' ') && value.at(end) != QLatin1Char(',')
               && value.at(end) != QLatin1Char(']'))
            ++end;
        names << value.mid(i, end - i);
        if (!isAnchorName(names.last()))
            return std::nullopt;
        i = end;
        while (i < value.size() && value.at(i) == QLatin1Char(' '))
            ++i;
        if (i >= value.size())
            return std::nullopt;
        if (value.at(i) == QLatin1Char(']'))
            return onlyComment(value, i + 1) ? std::optional<QStringList>(names) : std::nullopt;
        if (value.at(i) != QLatin1Char(','))
            return std::nullopt;
        ++i;
    }
}

bool isPluralCategory(const QString& name)
{
    static const QStringList categories = {QStringLiteral("zero"), QStringLiteral("one"), QStringLiteral("two"),
                                           QStringLiteral("few"),  QStringLiteral("many"), QStringLiteral("other")};
    return categories.contains(name);
}

QString spaces(int count)
{
    return QString(count, QLatin1Char(' '));
}

struct SaveEntry
{
    QStringList keys;
    QString text;
};

// The texts to write as a tree of keys in the order first given.
struct TreeNode
{
    QList<int> children;
    QHash<QString, int> byName;
    QString name;
    QString text;
    bool hasText = false;
};

} // namespace

bool YamlBlockDocument::add(Entry entry, const QStringList& parent)
{
    const QString entryKey = pathKey(entry.path);
    const auto existing = m_byPath.constFind(entryKey);
    m_addFailure = "a key given twice in one map";
    if (existing != m_byPath.constEnd()) {
        // A key of the map's own takes the place of one a merge key gave it,
        // and of one given before where the last value wins.
        if (entry.copied)
            return false;
        if (!m_entries.at(*existing).copied) {
            if (!m_lastWins || entry.line < 0)
                return false;
            // What an anchor names stays what it was after its key is given
            // again, which the tables here, holding one value a path, do not.
            for (const int anchored : std::as_const(m_anchors)) {
                const QStringList& anchoredPath = m_entries.at(anchored).path;
                if (anchoredPath.size() >= entry.path.size() && anchoredPath.mid(0, entry.path.size()) == entry.path) {
                    m_addFailure = "a key given twice whose first value holds an anchor";
                    return false;
                }
            }
            m_keyRepeated = true;
            if (m_keyGivenTwice.line < 0 || (m_keyGivenTwice.open && entry.col > m_keyGivenTwice.col))
                m_keyGivenTwice = {entry.line, entry.col, true};
        }
        dropCopied(entry.path);
    } else {
        m_children[pathKey(parent)] << entry.path.last();
    }
    m_byPath.insert(entryKey, int(m_entries.size()));
    const bool copied = entry.copied;
    m_entries.append(std::move(entry));
    if (!copied)
        return true;
    // Checked on every copy, so an alias fan stops here, not after filling
    // memory. Copies that a key of the map's own drops again still count: a
    // file near the bound that way is the script reader's to settle.
    ++m_copiedEntries;
    // A fan below the bound still takes a moment: the window repaints. No
    // cancel here, whose throw would unwind through the script engine.
    if (m_copiedEntries % 1024 == 0)
        WorkPulse::beatWithoutCancel();
    m_addFailure = "more entries from aliases or merge keys than the file writes out";
    return m_entries.size() <= aliasFreeEntries() || m_copiedEntries <= m_entries.size() - m_copiedEntries;
}

qsizetype YamlBlockDocument::entryLimit(const QString& text)
{
    qsizetype lines = 0;
    qsizetype commas = 0;
    for (const QChar c : text) {
        if (c == QLatin1Char('\n'))
            ++lines;
        else if (c == QLatin1Char(','))
            ++commas;
    }
    return std::max(aliasFreeEntries(), 2 * (3 * (lines + 1) + commas));
}

void YamlBlockDocument::dropCopied(const QStringList& path)
{
    const QString key = pathKey(path);
    for (const QString& child : m_children.take(key))
        dropCopied(path + QStringList{child});
    m_objectOrdered.remove(key);
    m_mergeSources.remove(key);
    m_byPath.remove(key);
}

bool YamlBlockDocument::copyTree(int source, const QStringList& target)
{
    const Entry& from = m_entries.at(source);
    const QStringList fromPath = from.path;
    Entry copy;
    copy.path = target;
    copy.text = from.text;
    copy.col = from.col;
    copy.nested = from.nested;
    copy.sequence = from.sequence;
    copy.copied = true;
    if (!add(std::move(copy), target.mid(0, target.size() - 1)))
        return false;
    if (!m_entries.at(source).nested)
        return true;
    // An alias is the very object it names, whose keys come in its order.
    if (!m_entries.at(source).sequence)
        m_objectOrdered.insert(pathKey(target));
    for (const QString& name : childKeys(fromPath)) {
        if (!copyTree(find(fromPath + QStringList{name}), target + QStringList{name}))
            return false;
    }
    return true;
}

bool YamlBlockDocument::read(const QString& text, KeysGivenTwice keysGivenTwice)
{
    auto refuse = [this](const char* reason) {
        m_declineReason = QString::fromUtf8(reason);
        m_entries.clear();
        m_byPath.clear();
        m_children.clear();
        m_anchors.clear();
        m_mergeSources.clear();
        m_objectOrdered.clear();
        m_header.clear();
        m_trailer.clear();
        m_indent = 0;
        m_indentlessSequences = false;
        m_keyGivenTwice = KeyGivenTwice();
        m_keyRepeated = false;
        return false;
    };
    refuse("");
    m_lastWins = keysGivenTwice == KeysGivenTwice::LastWins;
    m_finalNewline = true;
    m_copiedEntries = 0;
    if (isRefused(text))
        return refuse("a character the subset leaves to the script (a tab, a carriage return, a control character)");

    QStringList lines = text.split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    else
        m_finalNewline = false;
    // About an entry a line: growing the lists and tables of a large file
    // step by step costs more than the read itself.
    m_entries.reserve(lines.size());
    m_byPath.reserve(lines.size());
    auto refuseAdded = [&]() { return refuse(m_addFailure); };

    struct Frame
    {
        int col;
        QStringList path;
        bool sequence;
        int count;
    };
    QList<Frame> stack;
    QStringList pending;
    int last = -1;
    bool header = false;
    for (qsizetype n = 0; n < lines.size(); ++n) {
        const QString& line = lines.at(n);
        int col = 0;
        while (col < line.size() && line.at(col) == QLatin1Char(' '))
            ++col;
        QString body = line.mid(col);
        if (body.isEmpty()) {
            pending << line;
            continue;
        }
        if (isScriptWhitespace(body.at(0)))
            return refuse("whitespace other than blanks before a line's content");
        if (body.at(0) == QLatin1Char('#')) {
            pending << line;
            continue;
        }
        if (col == 0
            && (body.startsWith(QLatin1String("---")) || body.startsWith(QLatin1String("..."))
                || body.startsWith(QLatin1Char('%')))) {
            // One document start before the content, kept as the file's header.
            if (line != QLatin1String("---") || header || last >= 0)
                return refuse("a document marker or directive other than one \"---\" first");
            header = true;
            m_header = pending;
            m_header << line;
            pending.clear();
            continue;
        }

        bool dash = isDash(body);
        if (m_keyGivenTwice.open && col <= m_keyGivenTwice.col)
            m_keyGivenTwice.open = false;
        while (!stack.isEmpty() && stack.last().col > col)
            stack.removeLast();
        // A sequence written at its key's column ends at the next key there.
        if (!stack.isEmpty() && stack.last().col == col && stack.last().sequence && !dash)
            stack.removeLast();
        if (stack.isEmpty()) {
            if (last >= 0 || col != 0 || dash)
                return refuse("content before or beside the top-level map");
            stack.append(Frame{0, {}, false, 0});
        } else if (stack.last().col < col
                   || (!stack.last().sequence && dash && m_entries.at(last).col == col && m_entries.at(last).open)) {
            // Opens the collection of the entry before, which must have been
            // given no value.
            Entry& owner = m_entries[last];
            if (owner.col > col || !owner.open || owner.nested || owner.item)
                return refuse("a collection below an entry that has a value");
            if (owner.col == col)
                m_indentlessSequences = true;
            else if (m_indent == 0)
                m_indent = col - owner.col;
            owner.nested = true;
            owner.sequence = dash;
            stack.append(Frame{col, owner.path, dash, 0});
        }
        if (stack.last().sequence != dash)
            return refuse("a list item among map keys, or a key among list items");
        if (dash) {
            // "- key: value": a map starts on the dash line; its further keys
            // stand at the column of the first.
            qsizetype from = 1;
            while (from < body.size() && body.at(from) == QLatin1Char(' '))
                ++from;
            const QString inner = body.mid(from);
            if (from > 1 && !inner.isEmpty() && inner.at(0) != QLatin1Char('#') && splitKey(inner)) {
                Frame& sequence = stack.last();
                Entry item;
                item.path = sequence.path;
                item.path << QString::number(sequence.count++);
                item.rest = body.mid(1);
                item.leading = pending;
                item.line = int(n);
                item.col = col;
                item.nested = true;
                item.item = true;
                pending.clear();
                const QStringList itemPath = item.path;
                last = int(m_entries.size());
                if (!add(std::move(item), sequence.path))
                    return refuseAdded();
                col += int(from);
                body = inner;
                dash = false;
                stack.append(Frame{col, itemPath, false, 0});
            }
        }
        Frame& frame = stack.last();
        Entry entry;
        entry.path = frame.path;
        entry.col = col;
        bool merge = false;
        if (dash) {
            entry.item = true;
            entry.path << QString::number(frame.count++);
            entry.rest = body.mid(1);
        } else {
            const std::optional<SplitKey> key = splitKey(body);
            if (!key)
                return refuse("a key that is neither plain nor quoted");
            entry.path << key->key;
            entry.keyPart = key->part;
            entry.rest = key->rest;
            merge = key->merge;
        }
        entry.leading = pending;
        entry.line = int(n);
        pending.clear();

        const std::optional<QString> strippedRest = strippedValue(entry.rest);
        if (!strippedRest)
            return refuse("blanks other than spaces around a value");
        QString valueText = *strippedRest;
        const QString* value = &valueText;
        QString anchor;
        if (value->startsWith(QLatin1Char('&'))) {
            // An anchor on a collection or a text.
            const auto named = splitName(*value);
            if (!named || merge || named->second.startsWith(QLatin1Char('*'))
                || named->second.startsWith(QLatin1Char('&')))
                return refuse("an anchor on a merge key or before an alias or anchor");
            anchor = named->first;
            valueText = named->second;
        }
        // "!!str" before a one-line scalar; other tags are the script's.
        bool tagged = false;
        if (value->startsWith(QLatin1Char('!'))) {
            if (!value->startsWith(QLatin1String("!!str ")))
                return refuse("a tag other than \"!!str\"");
            valueText = valueText.mid(6);
            while (valueText.startsWith(QLatin1Char(' ')))
                valueText.remove(0, 1);
            if (value->isEmpty() || QStringLiteral("#|>[{*&!").contains(value->at(0)))
                return refuse("a tagged value that is not a one-line scalar");
            tagged = true;
        }
        int aliasOf = -1;
        QList<int> merged;
        QList<std::pair<QString, QString>> items; // of a flow collection: names and texts
        // The node an alias names; a node inside itself is the script's.
        auto aliased = [&](const QString& name) {
            const auto target = m_anchors.constFind(name);
            if (target == m_anchors.constEnd() || entry.path.mid(0, m_entries.at(*target).path.size())
                                                      == m_entries.at(*target).path)
                return -1;
            return *target;
        };
        if (value->startsWith(QLatin1Char('*'))) {
            const auto named = splitName(*value);
            if (!named || !anchor.isEmpty() || !(named->second.isEmpty() || named->second.startsWith(QLatin1Char('#'))))
                return refuse("an alias with something after it");
            aliasOf = aliased(named->first);
            if (aliasOf < 0)
                return refuse("an alias to an unknown anchor or to its own parent");
            entry.text = m_entries.at(aliasOf).text;
            entry.nested = m_entries.at(aliasOf).nested;
            entry.sequence = m_entries.at(aliasOf).sequence;
            entry.aliasOf = aliasOf;
            if (merge)
                merged << aliasOf;
        } else if (merge) {
            // "<<: [*a, *b]" merges the maps in turn.
            const std::optional<QStringList> names = aliasList(*value);
            if (!names)
                return refuse("a merge key that names no aliases");
            for (const QString& name : *names) {
                merged << aliased(name);
                if (merged.last() < 0)
                    return refuse("a merge key that names an unknown anchor");
            }
            entry.nested = true;
        } else if (value->isEmpty() || value->startsWith(QLatin1Char('#'))) {
            // Nothing, or a collection on the lines below.
            entry.open = true;
        } else if (value->startsWith(QLatin1Char('|')) || value->startsWith(QLatin1Char('>'))) {
            // An indentation indicator counts from the key's column; an
            // item's is left to the script.
            const std::optional<BlockHeader> blockHeader = YamlBlockDocument::blockHeader(*value);
            if (!blockHeader || (blockHeader->indentation > 0 && dash))
                return refuse("a block text header the subset does not read");
            // The further lines are those indented deeper, with the blank
            // lines between them; blank lines after them belong to what follows.
            // A line of blanks is an empty line, or one of the text's
            // lines where it holds more blanks than the text's indentation
            // (YAML 1.2, 8.1.1.2), after the text's last line too.
            qsizetype end = n;
            qsizetype next = n + 1;
            int contentCol = blockHeader->indentation > 0 ? col + blockHeader->indentation : -1;
            for (; next < lines.size(); ++next) {
                const QString& further = lines.at(next);
                int furtherCol = 0;
                while (furtherCol < further.size() && further.at(furtherCol) == QLatin1Char(' '))
                    ++furtherCol;
                if (furtherCol == further.size()) {
                    if (contentCol < 0 && !further.isEmpty())
                        return refuse("a line of blanks before a block text's first line");
                    if (contentCol >= 0 && furtherCol > contentCol)
                        end = next;
                    continue;
                }
                if (furtherCol <= col)
                    break;
                if (contentCol < 0)
                    contentCol = furtherCol;
                end = next;
            }
            // A "+" scalar's empty lines after its last line are its final
            // line breaks, which stay with it.
            const qsizetype kept = blockHeader->chomping == QLatin1Char('+') ? next - 1 - end : 0;
            end += kept;
            entry.cont = lines.mid(n + 1, end - n);
            const std::optional<QString> block =
                blockScalar(*blockHeader, entry.cont, blockHeader->indentation > 0 ? col + blockHeader->indentation : -1);
            if (!block)
                return refuse("a block text line less indented than the first, or a folded line indented further");
            entry.text = *block + QString(kept, QLatin1Char('\n'));
            n = end;
        } else if (value->startsWith(QLatin1Char('['))) {
            const std::optional<QStringList> flow = flowItems(*value);
            if (!flow)
                return refuse("a flow list holding something other than one-line scalars");
            for (const QString& item : *flow)
                items.append({QString::number(items.size()), item});
            entry.nested = true;
            entry.sequence = true;
            entry.flow = true;
        } else if (value->startsWith(QLatin1Char('{'))) {
            const auto pairs = flowPairs(*value);
            if (!pairs)
                return refuse("a flow map holding something other than one-line scalars");
            items = *pairs;
            entry.nested = true;
            entry.flow = true;
        } else {
            const bool plain = !value->startsWith(QLatin1Char('\'')) && !value->startsWith(QLatin1Char('"'));
            std::optional<QString> scalar = inlineScalar(*value, tagged);
            if (!scalar && plain)
                return refuse("a plain text that the parser reads as something else");
            // A plain text, or a quoted one left open on its line, may go on,
            // folded, on the lines indented deeper; a comment line ends it.
            qsizetype end = n;
            for (qsizetype next = n + 1; plain && next < lines.size(); ++next) {
                const QString& further = lines.at(next);
                if (further.isEmpty())
                    continue;
                int furtherCol = 0;
                while (furtherCol < further.size() && further.at(furtherCol) == QLatin1Char(' '))
                    ++furtherCol;
                // Inside quotes a line of blanks is an empty line.
                if (!plain && furtherCol == further.size())
                    continue;
                if (furtherCol <= col || furtherCol == further.size() || further.at(furtherCol) == QLatin1Char('#'))
                    break;
                end = next;
            }
            if (tagged && (!scalar || end > n))
                return refuse("a tagged text over lines");
            qsizetype closed = 0;
            if (!scalar && quotedScalar(*value, 0, &closed))
                return refuse("a quoted text followed by more on its line");
            if (!scalar) {
                // A quoted text runs on over the lines below, whatever their
                // indentation and whatever they start with, up to the line
                // where its quote closes (Ruby's and the modules' parsers
                // read it so); a few dozen lines at most.
                // The blanks stripped from the first line's end may be
                // escaped ones ("\\ ").
                qsizetype blanks = 0;
                while (blanks < line.size() && line.at(line.size() - 1 - blanks) == QLatin1Char(' '))
                    ++blanks;
                QString whole = *value + line.right(blanks);
                const QChar quote = value->at(0);
                qsizetype close = 0;
                for (qsizetype next = n + 1; next < lines.size() && next <= n + 100; ++next) {
                    whole += QLatin1Char('\n') + lines.at(next);
                    if (!lines.at(next).contains(quote))
                        continue;
                    scalar = quotedScalar(whole, 0, &close);
                    if (scalar) {
                        end = next;
                        break;
                    }
                }
                if (!scalar)
                    return refuse("a quoted text not closed on its lines");
                if (close <= whole.lastIndexOf(QLatin1Char('\n')) || !onlyComment(whole, close))
                    return refuse("a quoted text with an escape the subset does not read, or followed by more");
                entry.cont = lines.mid(n + 1, end - n);
                n = end;
            }
            entry.text = *scalar;
            if (end > n) {
                if (value->contains(QLatin1String(" #")) || entry.text.isEmpty())
                    return refuse("a plain text over lines after a comment or a null");
                entry.cont = lines.mid(n + 1, end - n);
                int emptyLines = 0;
                for (const QString& further : std::as_const(entry.cont)) {
                    if (further.isEmpty()) {
                        ++emptyLines;
                        continue;
                    }
                    const std::optional<QString> part = stripped(further);
                    if (!part || !readsAsItself(*part))
                        return refuse("a plain text over lines whose further lines read as something else");
                    entry.text += emptyLines == 0 ? QString(QLatin1Char(' ')) : QString(emptyLines, QLatin1Char('\n'));
                    entry.text += *part;
                    emptyLines = 0;
                }
                n = end;
            }
        }
        const QStringList path = entry.path;
        last = int(m_entries.size());
        if (merge) {
            // "<<: *name": the named maps' keys the map lacks so far, after
            // those it has. The key itself is no text; a quoted "<<" beside
            // it is refused as a twice-given key.
            const QString mergeKey = pathKey(path);
            const auto before = m_byPath.constFind(mergeKey);
            if (before != m_byPath.constEnd() && m_entries.at(*before).keyPart.trimmed() != QLatin1String("<<"))
                return refuse("a merge key beside a quoted \"<<\" key");
            m_byPath.insert(mergeKey, last);
            m_entries.append(std::move(entry));
            m_mergeSources[pathKey(frame.path)] += merged;
            for (const int source : std::as_const(merged)) {
                // Merging a text or a list fails in the modules' parser.
                if (!m_entries.at(source).nested || m_entries.at(source).sequence)
                    return refuse("a merge of a text or a list");
                const QStringList sourcePath = m_entries.at(source).path;
                for (const QString& name : childKeys(sourcePath)) {
                    const QStringList target = frame.path + QStringList{name};
                    if (!m_byPath.contains(pathKey(target))
                        && !copyTree(find(sourcePath + QStringList{name}), target))
                        return refuseAdded();
                }
            }
            m_objectOrdered.insert(pathKey(frame.path));
            continue;
        }
        if (!add(std::move(entry), frame.path))
            return refuseAdded();
        if (!anchor.isEmpty())
            m_anchors.insert(anchor, last);
        if (aliasOf >= 0 && m_entries.at(aliasOf).nested) {
            const QStringList source = m_entries.at(aliasOf).path;
            if (!m_entries.at(aliasOf).sequence)
                m_objectOrdered.insert(pathKey(path));
            for (const QString& name : childKeys(source)) {
                if (!copyTree(find(source + QStringList{name}), path + QStringList{name}))
                    return refuseAdded();
            }
        }
        for (const auto& [name, itemText] : std::as_const(items)) {
            Entry item;
            item.path = path;
            item.path << name;
            item.text = itemText;
            item.col = col;
            item.inFlow = true;
            if (!add(std::move(item), path))
                return refuseAdded();
        }
        // The parser's object lists a flow map's index-like keys first.
        if (!items.isEmpty() && !m_entries.at(last).sequence)
            m_objectOrdered.insert(pathKey(path));
    }
    if (m_entries.isEmpty())
        return refuse("no entries");
    m_declineReason.clear();
    m_trailer = pending;
    return true;
}

QStringList YamlBlockDocument::rootKeys() const
{
    return childKeys({});
}

QStringList YamlBlockDocument::childKeys(const QStringList& path) const
{
    const QString key = pathKey(path);
    // The script reader orders the keys of a file that gives one twice as
    // a script object orders them, every map of it: its line scan, which
    // gives the file's order, gives up on such a file.
    if (m_keyRepeated || m_objectOrdered.contains(key))
        return objectOrder(m_children.value(key));
    return m_children.value(key);
}

QList<int> YamlBlockDocument::leaves() const
{
    QList<int> result;
    result.reserve(m_entries.size());
    if (m_objectOrdered.isEmpty() && !m_keyRepeated) {
        // Without merges and aliases the file's order is the parser's.
        for (int i = 0; i < m_entries.size(); ++i) {
            if (!m_entries.at(i).nested)
                result << i;
        }
        return result;
    }
    collectLeaves({}, &result);
    return result;
}

void YamlBlockDocument::collectLeaves(const QStringList& path, QList<int>* result) const
{
    for (const QString& name : childKeys(path)) {
        const QStringList child = path + QStringList{name};
        const int index = find(child);
        if (m_entries.at(index).nested)
            collectLeaves(child, result);
        else
            *result << index;
    }
}

int YamlBlockDocument::find(const QStringList& path) const
{
    return m_byPath.value(pathKey(path), -1);
}

QList<int> YamlBlockDocument::mergeSources(const QStringList& path) const
{
    return m_mergeSources.value(pathKey(path));
}

QStringList YamlBlockDocument::idPathOf(const QStringList& keys, const QString& format)
{
    if (format == QLatin1String("plain"))
        return {keys.join(QLatin1Char('.'))};
    if (format == QLatin1String("flat")) {
        QStringList result;
        for (const QString& key : keys)
            result += key.split(QLatin1Char('.'));
        return result;
    }
    return keys;
}

std::optional<QString> YamlBlockDocument::save(const QList<QStringList>& idPaths, const QStringList& texts,
                                               const SaveOptions& options) const
{
    // The leaves below the locale (Rails) or the top.
    const int skip = options.rails ? 1 : 0;
    QString locale;
    if (options.rails) {
        const QStringList roots = rootKeys();
        if (roots.size() != 1 || !m_entries.at(find({roots.first()})).nested
            || m_entries.at(find({roots.first()})).sequence)
            return std::nullopt;
        locale = roots.first();
    }
    QList<SaveEntry> leaves;
    leaves.reserve(m_entries.size());
    for (const int index : this->leaves())
        leaves.append(SaveEntry{m_entries.at(index).path.mid(skip), m_entries.at(index).text});

    // Where an ID already stands in the file, it stays there.
    QHash<QString, QStringList> placed;
    for (const SaveEntry& leaf : leaves) {
        const QString key = pathKey(idPathOf(leaf.keys, options.format));
        if (!placed.contains(key))
            placed.insert(key, leaf.keys);
    }
    QList<SaveEntry> entries;
    entries.reserve(idPaths.size());
    for (qsizetype i = 0; i < idPaths.size(); ++i) {
        const auto known = placed.constFind(pathKey(idPaths.at(i)));
        QStringList keys = known != placed.constEnd() ? *known
                           : options.format == QLatin1String("nested")
                               ? idPaths.at(i)
                               : QStringList{idPaths.at(i).join(QLatin1Char('.'))};
        entries.append(SaveEntry{keys, texts.value(i)});
    }

    if (options.rails) {
        // Plural forms: a form stands as a map only where the file had a map
        // there or it holds texts in more than one form.
        struct Group
        {
            bool forms = true;
            QList<int> members;
        };
        QHash<QString, int> groupIndex;
        QList<Group> groups;
        for (int i = 0; i < entries.size(); ++i) {
            const QStringList& keys = entries.at(i).keys;
            if (keys.size() < 2)
                continue;
            const QString parent = pathKey(keys.mid(0, keys.size() - 1));
            auto found = groupIndex.find(parent);
            if (found == groupIndex.end()) {
                found = groupIndex.insert(parent, int(groups.size()));
                groups.append(Group{});
            }
            Group& group = groups[*found];
            group.members << i;
            group.forms = group.forms && isPluralCategory(keys.last());
        }
        const std::optional<QStringList> used = options.pluralCategories(locale);
        QHash<QString, std::optional<SaveEntry>> replaced;
        for (const Group& group : groups) {
            if (!group.forms)
                continue;
            const QStringList& first = entries.at(group.members.first()).keys;
            const QStringList parentKeys = first.mid(0, first.size() - 1);
            const int old = find(QStringList{locale} + parentKeys);
            const bool scalar = old >= 0 && !m_entries.at(old).nested;
            int other = -1;
            bool otherForms = false;
            for (const int member : group.members) {
                if (entries.at(member).keys.last() == QLatin1String("other"))
                    other = member;
                else if (!entries.at(member).text.isEmpty())
                    otherForms = true;
            }
            for (const int member : group.members) {
                const SaveEntry& entry = entries.at(member);
                if (scalar && !otherForms) {
                    replaced.insert(pathKey(entry.keys), member == other
                                                             ? std::optional<SaveEntry>(SaveEntry{parentKeys, entry.text})
                                                             : std::nullopt);
                } else if (entry.text.isEmpty() && used && !used->contains(entry.keys.last())) {
                    replaced.insert(pathKey(entry.keys), std::nullopt);
                }
            }
        }
        if (!replaced.isEmpty()) {
            QList<SaveEntry> shaped;
            for (const SaveEntry& entry : entries) {
                const auto found = replaced.constFind(pathKey(entry.keys));
                if (found == replaced.constEnd())
                    shaped.append(entry);
                else if (found->has_value())
                    shaped.append(**found);
            }
            entries = shaped;
        }
    }

    // The file's entries that hold nothing on purpose and receive no text
    // stay in their place; one that a saved entry lies below or above gives way.
    {
        QSet<QString> prefixes;
        QSet<QString> savedKeys;
        for (const SaveEntry& entry : entries) {
            savedKeys.insert(pathKey(entry.keys));
            QString prefix = entry.keys.size() > 1 ? entry.keys.first() : QString();
            for (int n = 1; n < entry.keys.size(); ++n) {
                prefixes.insert(prefix);
                prefix += s_separator + entry.keys.at(n);
            }
        }
        QList<SaveEntry> first;
        QHash<QString, QList<SaveEntry>> after;
        QString lastKey;
        bool haveLast = false;
        for (const SaveEntry& leaf : leaves) {
            const QString key = pathKey(leaf.keys);
            if (savedKeys.contains(key)) {
                lastKey = key;
                haveLast = true;
                continue;
            }
            if (!leaf.text.isEmpty() || prefixes.contains(key))
                continue;
            bool below = false;
            QString prefix = leaf.keys.size() > 1 ? leaf.keys.first() : QString();
            for (int n = 1; n < leaf.keys.size() && !below; ++n) {
                below = savedKeys.contains(prefix);
                prefix += s_separator + leaf.keys.at(n);
            }
            if (below)
                continue;
            if (haveLast)
                after[lastKey].append(SaveEntry{leaf.keys, QString()});
            else
                first.append(SaveEntry{leaf.keys, QString()});
        }
        if (!first.isEmpty() || !after.isEmpty()) {
            QList<SaveEntry> result = first;
            for (const SaveEntry& entry : entries) {
                result.append(entry);
                const auto found = after.find(pathKey(entry.keys));
                if (found != after.end()) {
                    result += *found;
                    after.erase(found);
                }
            }
            entries = result;
        }
    }
    if (entries.isEmpty())
        return std::nullopt;
    if (options.rails) {
        for (SaveEntry& entry : entries)
            entry.keys.prepend(locale);
    }

    // The tree of what to write, in the order first given.
    QList<TreeNode> tree(1);
    tree.reserve(entries.size() + entries.size() / 8 + 16);
    for (const SaveEntry& entry : entries) {
        int node = 0;
        for (int i = 0; i < entry.keys.size(); ++i) {
            const QString& name = entry.keys.at(i);
            auto found = tree[node].byName.constFind(name);
            int child;
            if (found == tree[node].byName.constEnd()) {
                child = int(tree.size());
                tree[node].byName.insert(name, child);
                tree[node].children << child;
                TreeNode created;
                created.name = name;
                tree.append(created);
            } else {
                child = *found;
            }
            node = child;
            if (i + 1 < entry.keys.size()) {
                tree[node].hasText = false;
                tree[node].text.clear();
            }
        }
        if (tree.at(node).children.isEmpty()) {
            tree[node].text = entry.text;
            tree[node].hasText = true;
        }
    }

    const int indent = m_indent > 0 ? m_indent : 2;
    QStringList out = m_header;
    out.reserve(m_header.size() + m_entries.size() + entries.size() + m_trailer.size());
    bool unsupported = false;
    // Anchors and aliases are not kept by the modules' writer: an alias to an
    // anchor no longer written would break the file. It looks for them after
    // a blank, and in a flow collection also after its punctuation.
    auto holdsAnchor = [](const QString& rest, bool flow) {
        for (qsizetype i = 0; i + 1 < rest.size(); ++i) {
            const QChar c = rest.at(i);
            if (c != QLatin1Char('&') && c != QLatin1Char('*'))
                continue;
            const QChar before = i > 0 ? rest.at(i - 1) : QLatin1Char(' ');
            const bool after = before == QLatin1Char(' ') || before == QLatin1Char('\t')
                               || (flow && (before == QLatin1Char(',') || before == QLatin1Char('[')
                                            || before == QLatin1Char('{')));
            if (after && rest.at(i + 1) != QLatin1Char(' ') && rest.at(i + 1) != QLatin1Char('\t'))
                return true;
        }
        return false;
    };
    // An existing list stays a list while all its keys are indexes; a new
    // map is written as one where its keys count from 0 in order.
    auto isSequence = [&](int nodeIndex, const QStringList& keys) {
        const TreeNode& node = tree.at(nodeIndex);
        if (node.children.isEmpty())
            return false;
        bool ordered = true;
        bool indexes = true;
        for (int i = 0; i < node.children.size(); ++i) {
            const QString& name = tree.at(node.children.at(i)).name;
            ordered = ordered && name == QString::number(i);
            indexes = indexes && isIndex(name);
        }
        const int old = find(keys);
        if (old >= 0 && m_entries.at(old).sequence)
            return indexes;
        return old < 0 && ordered;
    };
    // Whether the tree below a node holds exactly the items of a flow collection.
    auto holdsItems = [&](int nodeIndex, int entryIndex) {
        const TreeNode& node = tree.at(nodeIndex);
        const QStringList items = childKeys(m_entries.at(entryIndex).path);
        if (node.children.size() != items.size())
            return false;
        for (const QString& name : items) {
            const auto child = node.byName.constFind(name);
            if (child == node.byName.constEnd() || !tree.at(*child).children.isEmpty()
                || tree.at(*child).text != m_entries.at(find(m_entries.at(entryIndex).path + QStringList{name})).text)
                return false;
        }
        return true;
    };
    auto writeLeaf = [&](const QString& prefix, const Entry* entry, const TreeNode& node, int col) {
        const QString text = node.hasText ? node.text : QString();
        if (entry && !entry->nested && entry->col == col && entry->text == text && !holdsAnchor(entry->rest, false)) {
            out << prefix + entry->rest;
            out += entry->cont;
            return;
        }
        const QStringList lines = options.spellValue(text, indent);
        out << prefix + QLatin1Char(' ') + lines.value(0);
        for (int i = 1; i < lines.size(); ++i)
            out << (lines.at(i).isEmpty() ? QString() : spaces(col) + lines.at(i));
    };
    std::function<void(int, const QStringList&, int)> writeCollection;
    auto writeMap = [&](int nodeIndex, const QStringList& keys, int col) {
        const QList<int> children = tree.at(nodeIndex).children;
        for (const int childIndex : children) {
            if (unsupported)
                return;
            const TreeNode& child = tree.at(childIndex);
            const QStringList path = keys + QStringList{child.name};
            const int found = find(path);
            const Entry* entry = found >= 0 && !m_entries.at(found).item && !m_entries.at(found).inFlow
                                         && !m_entries.at(found).copied
                                     ? &m_entries.at(found)
                                     : nullptr;
            if (entry)
                out += entry->leading;
            const QString keyText = spaces(col) + (entry ? entry->keyPart : options.spellKey(child.name))
                                    + QLatin1Char(':');
            if (child.children.isEmpty()) {
                writeLeaf(keyText, entry, child, col);
                continue;
            }
            if (entry && entry->flow && entry->col == col && !holdsAnchor(entry->rest, true)
                && holdsItems(childIndex, found)) {
                out << keyText + entry->rest;
                continue;
            }
            out << keyText + (entry && opens(*entry) ? entry->rest : QString());
            const bool sequence = isSequence(childIndex, path);
            writeCollection(childIndex, path, sequence && m_indentlessSequences ? col : col + indent);
        }
    };
    // Items up to the last index written; an index that receives nothing is
    // null, so the later items keep their indexes.
    auto writeSequence = [&](int nodeIndex, const QStringList& keys, int col) {
        const TreeNode& node = tree.at(nodeIndex);
        int lastIndex = -1;
        for (const int childIndex : node.children) {
            bool ok = false;
            const int index = tree.at(childIndex).name.toInt(&ok);
            if (!ok || index > 2 * node.children.size() + 1000) {
                unsupported = true;
                return;
            }
            lastIndex = std::max(lastIndex, index);
        }
        for (int i = 0; i <= lastIndex && !unsupported; ++i) {
            const auto found = node.byName.constFind(QString::number(i));
            if (found == node.byName.constEnd()) {
                out << spaces(col) + QStringLiteral("- ~");
                continue;
            }
            const TreeNode& child = tree.at(*found);
            const QStringList path = keys + QStringList{child.name};
            const int index = find(path);
            const Entry* entry = index >= 0 && m_entries.at(index).item ? &m_entries.at(index) : nullptr;
            if (entry)
                out += entry->leading;
            if (child.children.isEmpty()) {
                writeLeaf(spaces(col) + QLatin1Char('-'), entry, child, col);
                continue;
            }
            if (entry && entry->flow && entry->col == col && !holdsAnchor(entry->rest, true)
                && holdsItems(*found, index)) {
                out << spaces(col) + QLatin1Char('-') + entry->rest;
                continue;
            }
            // "- key: value": the collection's first line goes on the dash
            // line, unless it is a comment or blank line.
            const qsizetype start = out.size();
            writeCollection(*found, path, col + 2);
            const QString inner = spaces(col + 2);
            if (start < out.size() && out.at(start).startsWith(inner) && out.at(start).size() > col + 2
                && out.at(start).at(col + 2) != QLatin1Char('#') && !out.at(start).trimmed().isEmpty())
                out[start] = spaces(col) + QStringLiteral("- ") + out.at(start).mid(col + 2);
            else
                out.insert(start, spaces(col) + QLatin1Char('-'));
        }
    };
    writeCollection = [&](int nodeIndex, const QStringList& keys, int col) {
        // The top level is a map whatever its keys.
        if (!keys.isEmpty() && isSequence(nodeIndex, keys))
            writeSequence(nodeIndex, keys, col);
        else
            writeMap(nodeIndex, keys, col);
    };
    writeCollection(0, {}, 0);
    if (unsupported)
        return std::nullopt;
    out += m_trailer;
    return out.join(QLatin1Char('\n')) + (m_finalNewline ? QStringLiteral("\n") : QString());
}
