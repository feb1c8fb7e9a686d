#include "frameworks/yaml/YamlScalarReading.h"

#include "core/StringTools.h"

#include <cstring>
#include <utility>

namespace YamlScalarReading {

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

namespace {

bool isNullSpelling(const QString& plain)
{
    return plain == QLatin1String("~") || plain == QLatin1String("null") || plain == QLatin1String("Null")
           || plain == QLatin1String("NULL");
}

} // namespace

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

namespace {

// What follows an item of a one-line flow collection: a comma, past which
// *i moves to the next item; the closing bracket, then nothing or a comment;
// or anything else, which the scans do not take.
enum class FlowStep { Next, Closed, Refused };
FlowStep stepAfterFlowItem(const QString& value, qsizetype* i, QChar closing)
{
    while (*i < value.size() && value.at(*i) == QLatin1Char(' '))
        ++*i;
    if (*i >= value.size())
        return FlowStep::Refused;
    if (value.at(*i) == closing)
        return onlyComment(value, *i + 1) ? FlowStep::Closed : FlowStep::Refused;
    if (value.at(*i) != QLatin1Char(','))
        return FlowStep::Refused;
    ++*i;
    return FlowStep::Next;
}

} // namespace

// The text of a one-line scalar (blanks stripped): plain as readsAsItself
// takes it, a null (its spelling when tagged as a text), single- or
// double-quoted; each may be followed by a comment.
std::optional<QString> inlineScalar(const QString& value, bool tagged)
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
        const FlowStep step = stepAfterFlowItem(value, &i, QLatin1Char(']'));
        if (step != FlowStep::Next)
            return step == FlowStep::Closed ? std::optional<QStringList>(items) : std::nullopt;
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
        const FlowStep step = stepAfterFlowItem(value, &i, QLatin1Char('}'));
        if (step != FlowStep::Next)
            return step == FlowStep::Closed ? std::optional<QList<std::pair<QString, QString>>>(pairs) : std::nullopt;
    }
}

// The text of a literal or folded block scalar ("|", "|-", ">", ">-", and
// "|+", ">+" but for the empty lines after its last line) from its further
// lines, as YAML 1.2 (8.1) reads it; indent is the content's column, -1 to
// take the first line's; nullopt for lines the
// subset leaves to the script: one less indented than the first, a folded
// line indented further, a line of blanks before the first.
std::optional<QString> blockScalar(const BlockHeader& header, const QList<QStringView>& lines,
                                   int indent)
{
    const bool folded = header.folded;
    const bool strip = header.chomping == QLatin1Char('-');
    QString result;
    int emptyLines = 0;
    bool readContent = false;
    for (const QStringView line : lines) {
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

namespace {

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

} // namespace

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

std::optional<BlockHeader> blockHeader(const QString& value)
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
        const FlowStep step = stepAfterFlowItem(value, &i, QLatin1Char(']'));
        if (step != FlowStep::Next)
            return step == FlowStep::Closed ? std::optional<QStringList>(names) : std::nullopt;
    }
}

} // namespace YamlScalarReading
