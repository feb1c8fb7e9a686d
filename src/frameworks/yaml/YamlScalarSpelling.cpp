#include "frameworks/yaml/YamlScalarSpelling.h"

#include "frameworks/yaml/YamlScalarReading.h"

#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <utility>

namespace YamlScalarSpelling {

namespace {

using Entry = YamlBlockDocument::Entry;

QString spaces(int count)
{
    return QString(count, QLatin1Char(' '));
}

// Ruby's reader (Psych, YAML 1.1) takes these plain words for booleans and
// null, and plain scalars starting with a digit or a colon for numbers,
// dates, times and symbols, where the modules read their text: written
// plain, a text would not come back the same from the application.
bool rubyReadsOtherwise(const QString& plain)
{
    static const QSet<QString> words = {
        QStringLiteral("y"),     QStringLiteral("Y"),     QStringLiteral("yes"),  QStringLiteral("Yes"),
        QStringLiteral("YES"),   QStringLiteral("n"),     QStringLiteral("N"),    QStringLiteral("no"),
        QStringLiteral("No"),    QStringLiteral("NO"),    QStringLiteral("true"), QStringLiteral("True"),
        QStringLiteral("TRUE"),  QStringLiteral("false"), QStringLiteral("False"), QStringLiteral("FALSE"),
        QStringLiteral("on"),    QStringLiteral("On"),    QStringLiteral("ON"),   QStringLiteral("off"),
        QStringLiteral("Off"),   QStringLiteral("OFF"),   QStringLiteral("null"), QStringLiteral("Null"),
        QStringLiteral("NULL"),  QStringLiteral("~")};
    const QChar first = plain.front();
    return words.contains(plain) || first.isDigit() || first == QLatin1Char(':');
}

// Ruby's reader (YAML 1.1, 5.4) takes U+2028 and U+2029 for line breaks,
// and U+0085 too, wherever they stand raw: only the escapes of double
// quotes carry them. (U+0085 the native reader refuses anyway.)
bool holdsLineSeparators(const QString& text)
{
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u == 0x2028 || u == 0x2029 || u == 0x85)
            return true;
    }
    return false;
}

} // namespace

int indentOf(QStringView line)
{
    int col = 0;
    while (col < line.size() && line.at(col) == QLatin1Char(' '))
        ++col;
    return col;
}

RubyKind rubyKindOf(const QString& plain)
{
    static const QRegularExpression boolean(QStringLiteral("^(?:yes|true|on|no|false|off)$"),
                                            QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression integer(
        QStringLiteral("^[-+]?(?:0b[0-1_,]+|0[0-7_,]+|(?:0|[1-9](?:[0-9]|,[0-9]|_[0-9])*)|0x[0-9a-fA-F_,]+)$"));
    static const QRegularExpression real(QStringLiteral("^[-+]?(?:[0-9][0-9_,]*)?\\.[0-9]*(?:[eE][-+][0-9]+)?$"));
    if (plain.isEmpty())
        return RubyKind::Other;
    if (plain.size() > 1 && plain.front() == QLatin1Char(':') && plain.at(1) != QLatin1Char(' '))
        return RubyKind::Symbol;
    if (boolean.match(plain).hasMatch())
        return RubyKind::Boolean;
    if (integer.match(plain).hasMatch())
        return RubyKind::Integer;
    if (plain.contains(QRegularExpression(QStringLiteral("[0-9]"))) && real.match(plain).hasMatch())
        return RubyKind::Float;
    return RubyKind::Other;
}

namespace {

bool plainHolds(const QString& text)
{
    return !text.isEmpty() && !text.contains(QLatin1Char('\n')) && !text.front().isSpace() && !text.back().isSpace()
           && !YamlScalarReading::isRefused(text) && !holdsLineSeparators(text)
           && YamlScalarReading::readsAsItself(text) && !rubyReadsOtherwise(text);
}

bool singleQuotesHold(const QString& text)
{
    return !text.contains(QLatin1Char('\n')) && !YamlScalarReading::isRefused(text)
           && !holdsLineSeparators(text);
}

QString singleQuotedContent(const QString& text)
{
    return QString(text).replace(QLatin1Char('\''), QLatin1String("''"));
}

// YAML 1.2 (5.7) escapes for what a double-quoted line cannot hold as it is.
QString doubleQuotedContent(const QString& text)
{
    QString out;
    out.reserve(text.size() + 8);
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u == '\\')
            out += QLatin1String("\\\\");
        else if (u == '"')
            out += QLatin1String("\\\"");
        else if (u == '\n')
            out += QLatin1String("\\n");
        else if (u == '\t')
            out += QLatin1String("\\t");
        else if (u == '\r')
            out += QLatin1String("\\r");
        else if (u < 0x20 || (u >= 0x7f && u <= 0x9f))
            out += QStringLiteral("\\x%1").arg(uint(u), 2, 16, QLatin1Char('0'));
        else if (u == 0x2028 || u == 0x2029 || u == 0xfeff || u == 0xfffe || u == 0xffff)
            out += QStringLiteral("\\u%1").arg(uint(u), 4, 16, QLatin1Char('0'));
        else
            out += c;
    }
    return out;
}

} // namespace

QString keySpelling(const QString& key)
{
    if (plainHolds(key) && key != QLatin1String("<<"))
        return key;
    if (singleQuotesHold(key))
        return QLatin1Char('\'') + singleQuotedContent(key) + QLatin1Char('\'');
    return QLatin1Char('"') + doubleQuotedContent(key) + QLatin1Char('"');
}

namespace {

// The words of a text where a line may break: single blanks between two
// other characters (a quoted or folded line break reads as one blank), not
// after a backslash, which could be an escape's.
QStringList breakableWords(const QString& text)
{
    QStringList words;
    qsizetype from = 0;
    for (qsizetype i = 1; i + 1 < text.size(); ++i) {
        if (text.at(i) == QLatin1Char(' ') && text.at(i - 1) != QLatin1Char(' ') && text.at(i + 1) != QLatin1Char(' ')
            && text.at(i - 1) != QLatin1Char('\\')) {
            words << text.mid(from, i - from);
            from = i + 1;
        }
    }
    words << text.mid(from);
    return words;
}

// The words joined into lines no longer than width where they can be,
// the first line starting at column first, the others at column next.
QStringList fold(const QStringList& words, int first, int next, int width)
{
    QStringList lines;
    QString line = words.first();
    int start = first;
    for (qsizetype i = 1; i < words.size(); ++i) {
        if (start + line.size() + 1 + words.at(i).size() <= width) {
            line += QLatin1Char(' ') + words.at(i);
            continue;
        }
        lines << line;
        line = words.at(i);
        start = next;
    }
    lines << line;
    return lines;
}

} // namespace

std::optional<Spelling> spellingOf(const LineViews& lines, const Entry& entry)
{
    if (entry.line < 0 || entry.line >= lines.size())
        return std::nullopt;
    const QStringView line = lines.at(entry.line);
    // The lines are the document's: the entry's fit them.
    if (entry.line + entry.contLines >= lines.size() || entry.restLength > line.size())
        return std::nullopt;
    const qsizetype restAt = line.size() - entry.restLength;
    const QString rest = line.mid(restAt).toString();
    QList<QStringView> cont;
    for (int n = entry.line + 1; n <= entry.line + entry.contLines; ++n)
        cont.append(lines.at(n));
    qsizetype i = 0;
    auto skipBlanks = [&]() {
        while (i < rest.size() && rest.at(i) == QLatin1Char(' '))
            ++i;
    };
    skipBlanks();
    if (i < rest.size() && rest.at(i) == QLatin1Char('&')) {
        while (i < rest.size() && rest.at(i) != QLatin1Char(' '))
            ++i;
        skipBlanks();
    }
    if (QStringView(rest).mid(i).startsWith(QLatin1String("!!str "))) {
        i += 6;
        skipBlanks();
    }
    Spelling spelling;
    spelling.stem = line.left(restAt).toString() + rest.left(i);
    if (!spelling.stem.endsWith(QLatin1Char(' ')))
        spelling.stem += QLatin1Char(' ');
    const QString value = rest.mid(i);
    int longest = line.size();
    int furtherIndent = -1;
    for (const QStringView further : std::as_const(cont)) {
        longest = std::max(longest, int(further.size()));
        if (furtherIndent < 0 && !further.isEmpty())
            furtherIndent = indentOf(further);
    }
    if (value.isEmpty() || value.startsWith(QLatin1Char('#'))) {
        spelling.style = Style::Null;
        spelling.tail = value.isEmpty() ? QString() : QLatin1Char(' ') + value;
        return spelling;
    }
    const QChar first = value.at(0);
    if (first == QLatin1Char('*')) {
        qsizetype end = value.indexOf(QLatin1Char(' '));
        if (end < 0)
            end = value.size();
        spelling.style = Style::Alias;
        spelling.aliasName = value.mid(1, end - 1);
        spelling.tail = value.mid(end);
        return spelling;
    }
    if (first == QLatin1Char('|') || first == QLatin1Char('>')) {
        const std::optional<YamlScalarReading::BlockHeader> header = YamlScalarReading::blockHeader(value);
        if (!header)
            return std::nullopt;
        spelling.style = header->folded ? Style::Folded : Style::Literal;
        spelling.header = *header;
        spelling.headerText = value;
        spelling.contentIndent = header->indentation > 0 ? entry.col + header->indentation : furtherIndent;
        int contentLines = 0;
        int widest = 0;
        for (const QStringView further : std::as_const(cont)) {
            if (!further.isEmpty()) {
                ++contentLines;
                widest = std::max(widest, int(further.size()));
                spelling.blankLines = spelling.blankLines || further.trimmed().isEmpty();
            }
        }
        spelling.width = contentLines > 1 ? widest : 0;
        return spelling;
    }
    if (first == QLatin1Char('\'') || first == QLatin1Char('"')) {
        spelling.style = first == QLatin1Char('"') ? Style::Double : Style::Single;
        QString whole = value;
        for (const QStringView further : std::as_const(cont)) {
            whole += QLatin1Char('\n');
            whole += further;
        }
        qsizetype end = 0;
        if (!YamlScalarReading::quotedScalar(whole, 0, &end))
            return std::nullopt;
        spelling.tail = whole.mid(end);
        if (spelling.tail.contains(QLatin1Char('\n')))
            return std::nullopt;
    } else {
        spelling.style = Style::Plain;
        if (cont.isEmpty()) {
            const qsizetype comment = value.indexOf(QLatin1String(" #"));
            QString plain = comment < 0 ? value : value.left(comment);
            while (plain.endsWith(QLatin1Char(' ')))
                plain.chop(1);
            spelling.tail = value.mid(plain.size());
            spelling.kind = rubyKindOf(plain);
        }
    }
    if (!cont.isEmpty()) {
        spelling.contentIndent = furtherIndent;
        spelling.width = longest;
    }
    return spelling;
}

// The values of the flow collection starting at from in line, as the
// native reader takes them (flowItems, flowPairs); nullopt where it does
// not scan as one.
std::optional<QList<FlowScalar>> flowScalars(QStringView line, qsizetype from)
{
    const QString text = line.toString();
    const bool map = text.at(from) == QLatin1Char('{');
    const QChar close = QLatin1Char(map ? '}' : ']');
    QList<FlowScalar> result;
    qsizetype i = from + 1;
    auto skipBlanks = [&]() {
        while (i < text.size() && text.at(i) == QLatin1Char(' '))
            ++i;
    };
    // A scalar up to a stop, its spelling's span, trailing blanks aside.
    auto scalar = [&](bool key, FlowScalar* out) -> std::optional<QString> {
        skipBlanks();
        if (i >= text.size())
            return std::nullopt;
        out->from = i;
        if (text.at(i) == QLatin1Char('\'') || text.at(i) == QLatin1Char('"')) {
            qsizetype end = 0;
            std::optional<QString> quoted = YamlScalarReading::quotedScalar(text, i, &end);
            if (!quoted)
                return std::nullopt;
            out->length = end - i;
            i = end;
            return quoted;
        }
        qsizetype end = i;
        while (end < text.size() && text.at(end) != QLatin1Char(',') && text.at(end) != close
               && !(key && text.at(end) == QLatin1Char(':')))
            ++end;
        qsizetype last = end;
        while (last > i && text.at(last - 1) == QLatin1Char(' '))
            --last;
        out->length = last - i;
        out->plain = true;
        i = end;
        return text.mid(out->from, out->length);
    };
    for (;;) {
        FlowScalar item;
        if (map) {
            FlowScalar key;
            const std::optional<QString> name = scalar(true, &key);
            if (!name)
                return std::nullopt;
            skipBlanks();
            if (i >= text.size() || text.at(i) != QLatin1Char(':'))
                return std::nullopt;
            ++i;
            item.key = *name;
        }
        if (!scalar(false, &item))
            return std::nullopt;
        if (!map)
            item.key = QString::number(result.size());
        result << item;
        skipBlanks();
        if (i >= text.size())
            return std::nullopt;
        if (text.at(i) == close)
            return result;
        if (text.at(i) != QLatin1Char(','))
            return std::nullopt;
        ++i;
    }
}

// A text spelled as a scalar of a flow collection, in the style of the one
// it replaces where that holds it: plain only where no flow indicator, colon
// or comment would end it early.
QString flowSpelling(const QString& text, const QString& oldSpelling, bool oldPlain)
{
    // Ruby's reader takes a colon in a flow collection for a key's, even
    // a symbol's first.
    const bool plainFits = !text.contains(QRegularExpression(QStringLiteral("[\\[\\]{},#:]")));
    if (oldPlain && plainFits) {
        const RubyKind kind = rubyKindOf(oldSpelling);
        if (plainHolds(text) || (kind != RubyKind::Other && rubyKindOf(text) == kind
                                 && YamlScalarReading::readsAsItself(text)))
            return text;
    }
    if (!oldSpelling.startsWith(QLatin1Char('"')) && singleQuotesHold(text))
        return QLatin1Char('\'') + singleQuotedContent(text) + QLatin1Char('\'');
    return QLatin1Char('"') + doubleQuotedContent(text) + QLatin1Char('"');
}

namespace {

// The lines of a value in one style: the first line (stem, value, tail) and
// the further ones; nullopt where the style cannot hold the text.
std::optional<QStringList> spellIn(Style style, const Spelling& old, const QString& text, const Place& place)
{
    const QString& stem = old.stem;
    const QString& tail = old.tail;
    // Quoted or plain text over several lines, broken as the old one was.
    auto overLines = [&](const QString& open, const QString& content, const QString& close) -> QStringList {
        if (old.width <= 0 || old.contentIndent <= place.keyCol)
            return {stem + open + content + close + tail};
        const QStringList words = breakableWords(content);
        const QStringList pieces = fold(words, int(stem.size() + open.size()), old.contentIndent, old.width);
        QStringList result;
        for (qsizetype i = 0; i < pieces.size(); ++i) {
            // A further line that starts a comment would end the text there.
            if (i > 0 && (pieces.at(i).startsWith(QLatin1Char('#'))
                          || (style == Style::Plain && !YamlScalarReading::readsAsItself(pieces.at(i)))))
                return {stem + open + content + close + tail};
            QString line = i == 0 ? stem + open + pieces.at(i) : spaces(old.contentIndent) + pieces.at(i);
            if (i + 1 == pieces.size())
                line += close + tail;
            result << line;
        }
        return result;
    };
    switch (style) {
    case Style::Plain:
        if (!plainHolds(text)
            && !(old.kind != RubyKind::Other && rubyKindOf(text) == old.kind
                 && YamlScalarReading::readsAsItselfInBlock(text)))
            return std::nullopt;
        return overLines(QString(), text, QString());
    case Style::Single:
        if (!singleQuotesHold(text))
            return std::nullopt;
        return overLines(QStringLiteral("'"), singleQuotedContent(text), QStringLiteral("'"));
    case Style::Double:
        return overLines(QStringLiteral("\""), doubleQuotedContent(text), QStringLiteral("\""));
    case Style::Literal:
    case Style::Folded: {
        const bool folded = style == Style::Folded;
        if (YamlScalarReading::isRefused(text) || holdsLineSeparators(text) || place.nextLineDeeper)
            return std::nullopt;
        QString body = text;
        int breaks = 0;
        while (body.endsWith(QLatin1Char('\n'))) {
            body.chop(1);
            ++breaks;
        }
        if (body.isEmpty())
            return std::nullopt;
        const QStringList parts = body.split(QLatin1Char('\n'));
        bool leadingBlank = false;
        for (const QString& part : parts) {
            // A line of blanks reads as one of the text past its
            // indentation, but not first, where it would set the
            // indentation, nor folded; and only where the block held such
            // lines already: editors strip them, and a text gaining one
            // is safer in quotes.
            if (!part.isEmpty() && part.trimmed().isEmpty()
                && (folded || &part == &parts.first() || !old.blankLines))
                return std::nullopt;
            // A folded line that starts or ends with a blank does not fold
            // back to the same text.
            if (folded && !part.isEmpty() && (part.front() == QLatin1Char(' ') || part.back() == QLatin1Char(' ')))
                return std::nullopt;
        }
        for (const QString& part : parts) {
            if (!part.isEmpty()) {
                leadingBlank = part.front() == QLatin1Char(' ');
                break;
            }
        }
        const QChar chomping = breaks == 0 ? QLatin1Char('-') : breaks == 1 ? QChar() : QLatin1Char('+');
        // Kept line breaks would take in the empty lines after the text.
        if (breaks > 1 && place.nextLineEmpty)
            return std::nullopt;
        const bool wasBlock = old.style == Style::Literal || old.style == Style::Folded;
        int indentation = wasBlock ? old.header.indentation : 0;
        int contentIndent = wasBlock && old.contentIndent > place.keyCol ? old.contentIndent : place.keyCol + place.indent;
        if (leadingBlank && indentation == 0)
            indentation = contentIndent - place.keyCol;
        if (indentation > 0 && (place.item || indentation > 9))
            return std::nullopt;
        if (indentation > 0)
            contentIndent = place.keyCol + indentation;
        QString header;
        if (wasBlock && old.header.folded == folded && old.header.chomping == chomping
            && old.header.indentation == indentation) {
            header = old.headerText;
        } else {
            header = QLatin1Char(folded ? '>' : '|');
            if (indentation > 0)
                header += QChar(u'0' + indentation);
            if (!chomping.isNull())
                header += chomping;
        }
        QStringList result{stem + header};
        auto addLine = [&](const QString& content) {
            result << (content.isEmpty() ? QString() : spaces(contentIndent) + content);
        };
        const int width = wasBlock && old.header.folded ? old.width : 0;
        for (qsizetype i = 0; i < parts.size(); ++i) {
            if (folded && i > 0)
                result << QString();
            if (!folded || parts.at(i).isEmpty()) {
                if (!folded || !parts.at(i).isEmpty())
                    addLine(parts.at(i));
                continue;
            }
            const QStringList lines = width > 0 ? fold(breakableWords(parts.at(i)), contentIndent, contentIndent, width)
                                                : QStringList{parts.at(i)};
            for (const QString& line : lines)
                addLine(line);
        }
        for (int i = 1; i < breaks; ++i)
            result << QString();
        return result;
    }
    case Style::Null:
    case Style::Alias:
        break;
    }
    return std::nullopt;
}

} // namespace

// The styles to try for a text, its entry's own first.
QList<Style> stylesFor(Style own, const QString& text)
{
    const QList<Style> fallback = text.contains(QLatin1Char('\n'))
                                      ? QList<Style>{Style::Plain, Style::Single, Style::Literal, Style::Double}
                                      : QList<Style>{Style::Plain, Style::Single, Style::Double};
    switch (own) {
    case Style::Plain:
        return {Style::Plain, Style::Single, Style::Double};
    case Style::Single:
        return {Style::Single, Style::Double};
    case Style::Double:
        return {Style::Double};
    case Style::Literal:
        return {Style::Literal, Style::Double};
    case Style::Folded:
        return {Style::Folded, Style::Literal, Style::Double};
    case Style::Null:
    case Style::Alias:
        break;
    }
    return fallback;
}

std::optional<QStringList> spell(const QList<Style>& styles, const Spelling& old, const QString& text,
                                 const Place& place)
{
    for (const Style style : styles) {
        if (std::optional<QStringList> lines = spellIn(style, old, text, place))
            return lines;
    }
    return std::nullopt;
}

} // namespace YamlScalarSpelling
