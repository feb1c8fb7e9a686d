#include "frameworks/YamlFileRecord.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

namespace {

using Entry = YamlBlockDocument::Entry;

QString spaces(int count)
{
    return QString(count, QLatin1Char(' '));
}

// The lines of a text as views, without their line feeds: what
// QString::split gives, without a string for each line. A final line feed
// ends the last line (finalNewline) and starts none.
class LineViews
{
public:
    explicit LineViews(const QString& text)
        : m_text(text)
    {
        m_starts.reserve(std::size_t(text.size() / 32 + 2));
        m_starts.push_back(0);
        for (qsizetype at = text.indexOf(QLatin1Char('\n')); at >= 0; at = text.indexOf(QLatin1Char('\n'), at + 1))
            m_starts.push_back(at + 1);
        m_finalNewline = m_starts.back() == text.size();
        // Each line's start, and one past the line feed of the last.
        if (!m_finalNewline)
            m_starts.push_back(text.size() + 1);
    }

    qsizetype size() const { return qsizetype(m_starts.size()) - 1; }
    bool isEmpty() const { return size() == 0; }
    QStringView at(qsizetype i) const
    {
        return QStringView(m_text).mid(m_starts[std::size_t(i)],
                                       m_starts[std::size_t(i) + 1] - m_starts[std::size_t(i)] - 1);
    }
    bool finalNewline() const { return m_finalNewline; }
    // Where line i starts in the text, taking every line as ending in a line
    // feed; i may be size().
    qsizetype start(qsizetype i) const { return m_starts[std::size_t(i)]; }

private:
    const QString& m_text;
    std::vector<qsizetype> m_starts;
    bool m_finalNewline = false;
};

int indentOf(QStringView line)
{
    int col = 0;
    while (col < line.size() && line.at(col) == QLatin1Char(' '))
        ++col;
    return col;
}

bool isPluralCategory(const QString& name)
{
    static const QSet<QString> categories = {QStringLiteral("zero"), QStringLiteral("one"), QStringLiteral("two"),
                                             QStringLiteral("few"),  QStringLiteral("many"), QStringLiteral("other")};
    return categories.contains(name);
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

// What Ruby's reader (Psych's scalar scanner) makes of a plain scalar,
// among the kinds an application's code takes (Rails' date and number
// formats read booleans, integers, floats and symbols); Other for texts and
// everything else.
enum class RubyKind { Other, Boolean, Integer, Float, Symbol };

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

bool plainHolds(const QString& text)
{
    return !text.isEmpty() && !text.contains(QLatin1Char('\n')) && !text.front().isSpace() && !text.back().isSpace()
           && !YamlBlockDocument::holdsRefusedCharacters(text) && !holdsLineSeparators(text)
           && YamlBlockDocument::readsAsPlainText(text) && !rubyReadsOtherwise(text);
}

bool singleQuotesHold(const QString& text)
{
    return !text.contains(QLatin1Char('\n')) && !YamlBlockDocument::holdsRefusedCharacters(text)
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

QString keySpelling(const QString& key)
{
    if (plainHolds(key) && key != QLatin1String("<<"))
        return key;
    if (singleQuotesHold(key))
        return QLatin1Char('\'') + singleQuotedContent(key) + QLatin1Char('\'');
    return QLatin1Char('"') + doubleQuotedContent(key) + QLatin1Char('"');
}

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

enum class Style { Null, Plain, Single, Double, Literal, Folded, Alias };

// How an entry's value is written: its line up to the value (key, colon,
// blanks, anchor or tag), the value's style, and what follows it on its last
// line (blanks and a comment).
struct Spelling
{
    QString stem;
    Style style = Style::Null;
    YamlBlockDocument::BlockHeader header;
    QString headerText;
    QString aliasName;
    QString tail;
    int contentIndent = -1; // of a block's lines, or of a text's further lines
    int width = 0;          // the longest line of a text over several lines; 0 for one line
    // A one-line plain value Ruby reads as other than a text: a new text of
    // that kind stays plain, so the application reads it as before.
    RubyKind kind = RubyKind::Other;
    bool blankLines = false; // a block holding lines of blanks past its indentation
};

std::optional<Spelling> spellingOf(const LineViews& lines, const Entry& entry)
{
    if (entry.line < 0 || entry.line >= lines.size())
        return std::nullopt;
    const QStringView line = lines.at(entry.line);
    const QString& rest = entry.rest;
    const qsizetype restAt = line.size() - rest.size();
    if (restAt < 0 || QStringView(line).mid(restAt) != rest)
        return std::nullopt;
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
    for (const QString& further : entry.cont) {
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
        const std::optional<YamlBlockDocument::BlockHeader> header = YamlBlockDocument::blockHeader(value);
        if (!header)
            return std::nullopt;
        spelling.style = header->folded ? Style::Folded : Style::Literal;
        spelling.header = *header;
        spelling.headerText = value;
        spelling.contentIndent = header->indentation > 0 ? entry.col + header->indentation : furtherIndent;
        int contentLines = 0;
        int widest = 0;
        for (const QString& further : entry.cont) {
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
        const QString whole = entry.cont.isEmpty() ? value : value + QLatin1Char('\n') + entry.cont.join(QLatin1Char('\n'));
        qsizetype end = 0;
        if (!YamlBlockDocument::quotedScalarAt(whole, 0, &end))
            return std::nullopt;
        spelling.tail = whole.mid(end);
        if (spelling.tail.contains(QLatin1Char('\n')))
            return std::nullopt;
    } else {
        spelling.style = Style::Plain;
        if (entry.cont.isEmpty()) {
            const qsizetype comment = value.indexOf(QLatin1String(" #"));
            QString plain = comment < 0 ? value : value.left(comment);
            while (plain.endsWith(QLatin1Char(' ')))
                plain.chop(1);
            spelling.tail = value.mid(plain.size());
            spelling.kind = rubyKindOf(plain);
        }
    }
    if (!entry.cont.isEmpty()) {
        spelling.contentIndent = furtherIndent;
        spelling.width = longest;
    }
    return spelling;
}

// One scalar of a one-line flow collection: where its spelling stands in
// the line, its text (a key's, for a map) and whether it is plain.
struct FlowScalar
{
    qsizetype from = 0;
    qsizetype length = 0;
    QString key;
    bool plain = false;
};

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
            std::optional<QString> quoted = YamlBlockDocument::quotedScalarAt(text, i, &end);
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
                                 && YamlBlockDocument::readsAsPlainText(text)))
            return text;
    }
    if (!oldSpelling.startsWith(QLatin1Char('"')) && singleQuotesHold(text))
        return QLatin1Char('\'') + singleQuotedContent(text) + QLatin1Char('\'');
    return QLatin1Char('"') + doubleQuotedContent(text) + QLatin1Char('"');
}

// What stands around the lines a value is written into.
struct Place
{
    int keyCol = 0;
    int indent = 2;          // of nested collections
    bool item = false;       // a sequence item, which takes no indentation indicator
    bool nextLineEmpty = false;
    bool nextLineDeeper = false; // a further line would read as part of a block
};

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
                          || (style == Style::Plain && !YamlBlockDocument::readsAsPlainText(pieces.at(i)))))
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
                 && YamlBlockDocument::readsAsPlainValue(text)))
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
        if (YamlBlockDocument::holdsRefusedCharacters(text) || holdsLineSeparators(text) || place.nextLineDeeper)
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

// A replacement of the lines [from, to) by lines; from == to inserts.
struct Splice
{
    int from = 0;
    int to = 0;
    QStringList lines;
    int order = 0;
    // The entry whose own lines this writes anew with text, where nothing
    // else reads them; -1 for any other change.
    int entry = -1;
    QString text;
};

// A key no ID spells, standing for the line that ends an entry.
const QString s_nextKey = QStringLiteral("verbatrix-next-key");

// Whether the lines a splice writes for an entry of its own (no item, no
// alias) read as the entry's key holding text, in their place: from the
// key's column on, the entry reads from its own lines and the blank and
// deeper lines after them, up to the first line at the key's column or
// less, which ends it whatever it holds. Those lines alone are read; the
// rest of the file is as it was.
bool readsInPlace(const LineViews& lines, const Splice& splice, const Entry& entry)
{
    const int col = entry.col;
    QString snippet;
    const auto take = [&](QStringView line) {
        if (indentOf(line) >= col)
            snippet += line.mid(col);
        else if (!line.trimmed().isEmpty() || line.contains(QLatin1Char('\t')))
            return false;
        snippet += QLatin1Char('\n');
        return true;
    };
    for (const QString& line : splice.lines) {
        if (!take(line))
            return false;
    }
    int next = splice.to;
    while (next < lines.size() && (lines.at(next).trimmed().isEmpty() || indentOf(lines.at(next)) > col)) {
        if (!take(lines.at(next)))
            return false;
        ++next;
    }
    const bool ended = next < lines.size();
    if (ended)
        snippet += s_nextKey + QStringLiteral(": x\n");
    YamlBlockDocument read;
    if (!read.read(snippet))
        return false;
    const QString& key = entry.path.last();
    if (read.rootKeys() != (ended ? QStringList{key, s_nextKey} : QStringList{key}))
        return false;
    const int at = read.find({key});
    if (at < 0 || read.entries().at(at).nested || read.entries().at(at).text != splice.text)
        return false;
    const int end = ended ? read.find({s_nextKey}) : -1;
    return !ended || (end >= 0 && read.entries().at(end).text == QLatin1String("x"));
}

} // namespace

YamlFileRecord::YamlFileRecord(const QString& text, bool rails, const QString& format,
                               std::shared_ptr<const YamlBlockDocument> document)
    : m_text(text)
    , m_rails(rails)
    , m_format(format)
    , m_document(std::move(document))
    , m_read(m_document != nullptr)
{
}

void YamlFileRecord::readOnThePool()
{
    m_reading = QtConcurrent::run([text = m_text]() -> std::shared_ptr<const YamlBlockDocument> {
        auto document = std::make_shared<YamlBlockDocument>();
        return document->read(text, YamlBlockDocument::KeysGivenTwice::LastWins) ? document : nullptr;
    });
}

const YamlBlockDocument* YamlFileRecord::document() const
{
    if (!m_read && m_reading.isValid()) {
        m_read = true;
        m_document = m_reading.result();
        m_reading = {};
    }
    if (!m_read) {
        m_read = true;
        auto document = std::make_shared<YamlBlockDocument>();
        if (document->read(m_text, YamlBlockDocument::KeysGivenTwice::LastWins))
            m_document = std::move(document);
    }
    return m_document.get();
}

std::optional<QStringList> YamlFileRecord::base() const
{
    const YamlBlockDocument* document = this->document();
    if (!document)
        return std::nullopt;
    if (!m_rails)
        return QStringList();
    const QStringList roots = document->rootKeys();
    if (roots.size() != 1)
        return std::nullopt;
    const Entry& locale = document->entries().at(document->find({roots.first()}));
    if (!locale.nested || locale.sequence)
        return std::nullopt;
    return QStringList{roots.first()};
}

std::optional<int> YamlFileRecord::findText(const QStringList& base, const QStringList& idPath) const
{
    const YamlBlockDocument& document = *this->document();
    // In the flat and plain formats the keys' dots split an ID's segments,
    // so any grouping of the segments may be the file's keys.
    QList<QStringList> candidates;
    if (m_format == QLatin1String("nested")) {
        candidates << idPath;
    } else {
        const QStringList segments = m_format == QLatin1String("plain")
                                         ? (idPath.size() == 1 ? idPath.first().split(QLatin1Char('.')) : QStringList())
                                         : idPath;
        if (segments.isEmpty() || segments.size() > 12)
            return std::nullopt;
        const int gaps = int(segments.size()) - 1;
        for (int mask = 0; mask < (1 << gaps); ++mask) {
            QStringList keys;
            QString current = segments.first();
            for (int gap = 0; gap < gaps; ++gap) {
                if (mask & (1 << gap)) {
                    current += QLatin1Char('.') + segments.at(gap + 1);
                } else {
                    keys << current;
                    current = segments.at(gap + 1);
                }
            }
            keys << current;
            candidates << keys;
        }
    }
    int found = -1;
    for (const QStringList& keys : std::as_const(candidates)) {
        const int index = document.find(base + keys);
        if (index < 0 || document.entries().at(index).nested)
            continue;
        if (found >= 0)
            return std::nullopt;
        found = index;
    }
    return found;
}

QList<YamlFileRecord::Change> YamlFileRecord::texts() const
{
    QList<Change> result;
    const std::optional<QStringList> base = this->base();
    if (!base)
        return result;
    const YamlBlockDocument& document = *this->document();
    for (const int index : document.leaves()) {
        const Entry& entry = document.entries().at(index);
        result.append({YamlBlockDocument::idPathOf(entry.path.mid(base->size()), m_format), entry.text, false});
    }
    return result;
}

QList<QStringView> YamlFileRecord::piecesOver(const YamlFileRecord& before) const
{
    QList<QStringView> pieces;
    if (m_editedFrom != &before || before.m_text.isNull())
        return pieces;
    pieces.reserve(m_runs.size());
    for (const Run& run : m_runs) {
        pieces << (run.oldStart >= 0 ? QStringView(before.m_text).mid(run.oldStart, run.length)
                                     : QStringView(m_text).mid(run.start, run.length));
    }
    return pieces;
}

std::shared_ptr<YamlFileRecord> YamlFileRecord::edited(const QList<Change>& changes) const
{
    const std::optional<QStringList> base = this->base();
    if (!base)
        return nullptr;
    const YamlBlockDocument& document = *this->document();
    const QList<Entry>& entries = document.entries();
    const LineViews lines(m_text);
    const bool finalNewline = lines.finalNewline();
    const int indent = document.indent() > 0 ? document.indent() : 2;

    auto entryEnd = [&](const Entry& entry) { return entry.line + 1 + int(entry.cont.size()); };
    auto placeOf = [&](const Entry& entry, int end) {
        Place place;
        place.keyCol = entry.col;
        place.indent = indent;
        place.item = entry.item;
        if (end < lines.size()) {
            place.nextLineEmpty = lines.at(end).isEmpty();
            place.nextLineDeeper = !lines.at(end).isEmpty() && indentOf(lines.at(end)) > entry.col;
        }
        return place;
    };
    // An anchor on the entry or a map above it: its aliases would read the
    // edit too.
    auto anchored = [&](const QStringList& path) {
        for (int n = 1; n <= path.size(); ++n) {
            const int index = document.find(path.mid(0, n));
            if (index >= 0 && entries.at(index).rest.trimmed().startsWith(QLatin1Char('&')))
                return true;
        }
        return false;
    };
    // The line before which a new key of the map at path goes: after the
    // map's last line, before the comments and blank lines that lead into
    // what follows it.
    std::function<int(const QStringList&)> endOfMap = [&](const QStringList& path) -> int {
        if (path.isEmpty()) {
            int end = int(lines.size());
            while (end > 0 && (lines.at(end - 1).trimmed().isEmpty() || lines.at(end - 1).trimmed().startsWith(QLatin1Char('#'))))
                --end;
            return end;
        }
        const Entry& map = entries.at(document.find(path));
        const QStringList parent = path.mid(0, path.size() - 1);
        int next = -1;
        for (const QString& sibling : document.childKeys(parent)) {
            const int index = document.find(parent + QStringList{sibling});
            const Entry& entry = entries.at(index);
            if (entry.line > map.line && (next < 0 || entry.line < entries.at(next).line))
                next = index;
        }
        if (next < 0)
            return endOfMap(parent);
        return entries.at(next).line - int(entries.at(next).leading.size());
    };
    // The column of the map's keys and its last own text, whose style a new
    // key takes.
    auto keysOf = [&](const QStringList& path, int* col, int* last) {
        *col = -1;
        *last = -1;
        for (const QString& key : document.childKeys(path)) {
            const int index = document.find(path + QStringList{key});
            const Entry& entry = entries.at(index);
            if (entry.line < 0 || entry.inFlow)
                continue;
            if (*col < 0)
                *col = entry.col;
            if (!entry.nested && !entry.item && (*last < 0 || entry.line > entries.at(*last).line))
                *last = index;
        }
        const int merge = document.find(path + QStringList{QStringLiteral("<<")});
        if (*col < 0 && merge >= 0)
            *col = entries.at(merge).col;
    };
    // A key's line of text, spelled as an entry of the file or as the
    // modules spell a new text.
    auto keyLines = [&](int col, const QString& key, const QString& text, const Entry* like,
                        bool nextEmpty) -> std::optional<QStringList> {
        Spelling spelling;
        Style own = Style::Null;
        if (like) {
            if (const std::optional<Spelling> found = spellingOf(lines, *like)) {
                spelling = *found;
                own = spelling.style;
                // A block's header and lines stand only for texts over lines.
                if ((own == Style::Literal || own == Style::Folded) && !text.contains(QLatin1Char('\n')))
                    own = Style::Null;
            }
        }
        const QString stem = spaces(col) + keySpelling(key) + QStringLiteral(": ");
        Spelling fresh;
        fresh.stem = stem;
        fresh.style = own;
        fresh.header = spelling.header;
        if (own == Style::Literal || own == Style::Folded) {
            fresh.headerText = spelling.headerText;
            fresh.contentIndent = spelling.contentIndent - like->col + col;
            fresh.width = spelling.width > 0 ? spelling.width - like->col + col : 0;
        }
        Place place;
        place.keyCol = col;
        place.indent = indent;
        place.nextLineEmpty = nextEmpty;
        return spell(stylesFor(own, text), fresh, text, place);
    };

    QList<Splice> splices;
    QHash<int, QList<std::pair<QString, QString>>> aliasMaps; // alias entry: keys of its own and their texts
    QHash<int, QList<std::pair<QString, QString>>> flowEdits; // flow collection: keys of its items and their texts
    QList<int> flowOrder;
    QList<int> aliasOrder;
    auto add = [&](int from, int to, QStringList newLines, int entry = -1, const QString& text = QString()) {
        splices.append({from, to, std::move(newLines), int(splices.size()), entry, text});
    };

    // The texts an anchor's other users read keep what they read: each
    // user gets the text of its own (setOwn, derived). Found by looking at
    // every entry, which only an edit of an anchored text needs.
    QSet<QString> explicitPaths;
    QSet<QString> derivedPaths;
    QList<std::pair<int, QString>> derivedTexts;
    auto keepForUsers = [&](const Entry& entry) -> bool {
        int anchoredIndex = -1;
        for (int n = 1; n <= entry.path.size(); ++n) {
            const int index = document.find(entry.path.mid(0, n));
            if (index >= 0 && entries.at(index).rest.trimmed().startsWith(QLatin1Char('&'))) {
                if (anchoredIndex >= 0)
                    return false;
                anchoredIndex = index;
            }
        }
        if (anchoredIndex < 0)
            return true;
        const QStringList below = entry.path.mid(entries.at(anchoredIndex).path.size());
        if (below.size() > 1)
            return false;
        for (qsizetype userIndex = 0; userIndex < entries.size(); ++userIndex) {
            const Entry& user = entries.at(userIndex);
            if (user.line < 0 || user.path.isEmpty())
                continue;
            const bool merge = user.path.last() == QLatin1String("<<") && user.keyPart.trimmed() == QLatin1String("<<");
            // A key given again later is read from there: the earlier one
            // reads nothing.
            if (!merge && document.find(user.path) != userIndex)
                continue;
            const QStringList owner = merge ? user.path.mid(0, user.path.size() - 1) : user.path;
            if (user.aliasOf != anchoredIndex && !(merge && document.mergeSources(owner).contains(anchoredIndex)))
                continue;
            if (anchored(owner))
                return false;
            const QStringList reads = owner + below;
            const int read = document.find(reads);
            if (read < 0)
                return false;
            if (!below.isEmpty()) {
                // A key of the map's own, or one an earlier merge gives,
                // reads nothing of the anchor.
                if (!entries.at(read).copied)
                    continue;
                if (merge) {
                    int giver = -1;
                    for (const int source : document.mergeSources(owner)) {
                        if (document.find(entries.at(source).path + below) >= 0) {
                            giver = source;
                            break;
                        }
                    }
                    if (giver != anchoredIndex)
                        continue;
                }
            }
            const QString key = reads.join(QChar(0));
            if (explicitPaths.contains(key) || derivedPaths.contains(key))
                continue;
            derivedPaths.insert(key);
            derivedTexts.append({read, entry.text});
        }
        return true;
    };
    // Gives the entry at index the text in its own lines, or in the lines of
    // the map that reads it through an alias or a merge key.
    auto setOwn = [&](int index, const QString& text, bool derived) -> bool {
        const Entry& entry = entries.at(index);
        // A user of an anchor holds the text already, but not in lines of its own.
        if (entry.text == text && !derived)
            return true;
        if (m_rails && text.isEmpty() && isPluralCategory(entry.path.last()))
            return false;
        if (derived ? anchored(entry.path) : !keepForUsers(entry))
            return false;
        if (entry.inFlow) {
            // Written into the collection's line, once for all its items.
            const int collection = document.find(entry.path.mid(0, entry.path.size() - 1));
            if (derived || entry.copied || collection < 0 || entries.at(collection).line < 0
                || entries.at(collection).copied || !entries.at(collection).flow)
                return false;
            if (!flowEdits.contains(collection))
                flowOrder << collection;
            flowEdits[collection].append({entry.path.last(), text});
            return true;
        }
        if (!entry.copied) {
            const std::optional<Spelling> spelling = spellingOf(lines, entry);
            if (!spelling)
                return false;
            Style own = spelling->style;
            Spelling old = *spelling;
            if (own == Style::Alias) {
                // The alias gives way to a text of the key's own, spelled
                // as the anchored one is.
                own = Style::Null;
                if (entry.aliasOf >= 0) {
                    if (const std::optional<Spelling> target = spellingOf(lines, entries.at(entry.aliasOf))) {
                        if (target->style != Style::Literal && target->style != Style::Folded)
                            own = target->style;
                    }
                }
                old.style = Style::Null;
                old.width = 0;
            }
            const std::optional<QStringList> newLines =
                spell(stylesFor(own, text), old, text, placeOf(entry, entryEnd(entry)));
            if (!newLines)
                return false;
            const bool ownLines = !derived && spelling->style != Style::Alias && !entry.item && !entry.inFlow
                                  && entry.aliasOf < 0 && !entry.path.isEmpty();
            add(entry.line, entryEnd(entry), *newLines, ownLines ? index : -1, text);
            return true;
        }
        // Reached through an alias or a merge key: the map that uses it
        // gets the key's own text. Only a key of that very map can.
        const QStringList mapPath = entry.path.mid(0, entry.path.size() - 1);
        const int mapIndex = document.find(mapPath);
        if (mapIndex < 0)
            return false;
        const Entry& map = entries.at(mapIndex);
        if (map.copied || map.line < 0 || map.item || map.flow || anchored(mapPath))
            return false;
        const QString key = entry.path.last();
        if (map.aliasOf >= 0) {
            if (!aliasMaps.contains(mapIndex))
                aliasOrder << mapIndex;
            aliasMaps[mapIndex].append({key, text});
            return true;
        }
        const QList<int> sources = document.mergeSources(mapPath);
        if (sources.isEmpty())
            return false;
        const Entry* like = nullptr;
        for (const int source : sources) {
            const int given = document.find(entries.at(source).path + QStringList{key});
            if (given >= 0) {
                like = &entries.at(given);
                break;
            }
        }
        int col = -1;
        int last = -1;
        keysOf(mapPath, &col, &last);
        if (col < 0)
            return false;
        const int at = endOfMap(mapPath);
        const std::optional<QStringList> newLines =
            keyLines(col, key, text, like, at < lines.size() && lines.at(at).isEmpty());
        if (!newLines)
            return false;
        add(at, at, *newLines);
        return true;
    };
    for (const Change& change : changes) {
        const std::optional<int> found = change.removed ? std::nullopt : findText(*base, change.idPath);
        if (found && *found >= 0)
            explicitPaths.insert(entries.at(*found).path.join(QChar(0)));
    }

    for (const Change& change : changes) {
        const std::optional<int> found = findText(*base, change.idPath);
        if (!found)
            return nullptr;
        if (change.removed) {
            if (*found < 0 || entries.at(*found).text.isEmpty())
                continue;
            const Entry& entry = entries.at(*found);
            const QStringList parent = entry.path.mid(0, entry.path.size() - 1);
            // Without its last occurrence, Ruby reads a key given twice from the one before.
            const bool givenBefore = document.repeatsKeys()
                                     && std::any_of(entries.begin(), entries.begin() + *found, [&](const Entry& other) {
                                            return !other.copied && other.path == entry.path;
                                        });
            if (givenBefore || entry.line < 0 || entry.copied || entry.item || entry.inFlow || anchored(entry.path)
                || !lines.at(entry.line).left(entry.col).trimmed().isEmpty() || document.childKeys(parent).size() < 2
                || !document.mergeSources(parent).isEmpty())
                return nullptr;
            add(entry.line, entryEnd(entry), {});
            continue;
        }
        if (*found >= 0) {
            if (!setOwn(*found, change.text, false))
                return nullptr;
            continue;
        }
        // A new ID: below the deepest map of its keys that the file holds.
        const QStringList keys =
            m_format == QLatin1String("nested") ? change.idPath : QStringList{change.idPath.join(QLatin1Char('.'))};
        const QStringList full = *base + keys;
        if (m_rails && isPluralCategory(keys.last())) {
            const int parent = document.find(full.mid(0, full.size() - 1));
            if (change.text.isEmpty() || (parent >= 0 && !entries.at(parent).nested))
                return nullptr;
        }
        int depth = int(full.size()) - 1;
        while (depth > 0 && document.find(full.mid(0, depth)) < 0)
            --depth;
        const QStringList mapPath = full.mid(0, depth);
        if (depth > 0) {
            const Entry& map = entries.at(document.find(mapPath));
            if (!map.nested || map.sequence || map.flow || map.copied || map.aliasOf >= 0 || map.line < 0
                || anchored(mapPath))
                return nullptr;
        }
        int col = -1;
        int last = -1;
        keysOf(mapPath, &col, &last);
        if (col < 0) {
            if (depth > 0)
                return nullptr;
            col = 0;
        }
        const int at = endOfMap(mapPath);
        QStringList newLines;
        int keyCol = col;
        for (int n = depth; n + 1 < full.size(); ++n) {
            newLines << spaces(keyCol) + keySpelling(full.at(n)) + QLatin1Char(':');
            keyCol += indent;
        }
        const std::optional<QStringList> leaf = keyLines(keyCol, full.last(), change.text,
                                                         last >= 0 ? &entries.at(last) : nullptr,
                                                         at < lines.size() && lines.at(at).isEmpty());
        if (!leaf)
            return nullptr;
        newLines += *leaf;
        add(at, at, newLines);
    }

    for (const auto& [index, text] : std::as_const(derivedTexts)) {
        if (!setOwn(index, text, true))
            return nullptr;
    }

    // "k: *a" with keys of its own becomes a map that merges *a.
    for (const int mapIndex : std::as_const(aliasOrder)) {
        const Entry& map = entries.at(mapIndex);
        const std::optional<Spelling> spelling = spellingOf(lines, map);
        if (!spelling || spelling->style != Style::Alias)
            return nullptr;
        const Entry& target = entries.at(map.aliasOf);
        if (!target.nested || target.sequence)
            return nullptr;
        QString stem = spelling->stem;
        while (stem.endsWith(QLatin1Char(' ')))
            stem.chop(1);
        QStringList newLines{stem + spelling->tail};
        const int col = map.col + indent;
        newLines << spaces(col) + QStringLiteral("<<: *") + spelling->aliasName;
        const int end = entryEnd(map);
        for (const auto& [key, text] : aliasMaps.value(mapIndex)) {
            const int like = document.find(target.path + QStringList{key});
            const std::optional<QStringList> keyText = keyLines(col, key, text, like >= 0 ? &entries.at(like) : nullptr,
                                                                end < lines.size() && lines.at(end).isEmpty());
            if (!keyText)
                return nullptr;
            newLines += *keyText;
        }
        add(map.line, end, newLines);
    }

    // The edited items of a flow collection take new spellings in its line.
    for (const int collection : std::as_const(flowOrder)) {
        const Entry& entry = entries.at(collection);
        if (!entry.cont.isEmpty())
            return nullptr;
        const QStringView line = lines.at(entry.line);
        const qsizetype restAt = line.size() - entry.rest.size();
        if (restAt < 0 || line.mid(restAt) != entry.rest)
            return nullptr;
        const qsizetype open = line.indexOf(QLatin1Char(entry.sequence ? '[' : '{'), restAt);
        if (open < 0)
            return nullptr;
        const std::optional<QList<FlowScalar>> scalars = flowScalars(line, open);
        if (!scalars)
            return nullptr;
        QString written = line.toString();
        QList<std::pair<FlowScalar, QString>> replaced;
        for (const auto& [key, text] : flowEdits.value(collection)) {
            const auto found = std::find_if(scalars->begin(), scalars->end(),
                                            [&key = key](const FlowScalar& scalar) { return scalar.key == key; });
            if (found == scalars->end())
                return nullptr;
            replaced.append({*found, text});
        }
        // From the right, so the spans to the left stay where they are.
        std::sort(replaced.begin(), replaced.end(),
                  [](const auto& a, const auto& b) { return a.first.from > b.first.from; });
        for (const auto& [scalar, text] : std::as_const(replaced)) {
            const QString old = written.mid(scalar.from, scalar.length);
            written.replace(scalar.from, scalar.length, flowSpelling(text, old, scalar.plain));
        }
        add(entry.line, entry.line + 1, {written});
    }

    // Later lines first, so earlier positions stay; a replacement before an
    // insertion at its first line, insertions at one place in their order.
    std::sort(splices.begin(), splices.end(), [](const Splice& a, const Splice& b) {
        if (a.from != b.from)
            return a.from > b.from;
        const bool aReplaces = a.to > a.from;
        const bool bReplaces = b.to > b.from;
        if (aReplaces != bReplaces)
            return aReplaces;
        return a.order > b.order;
    });
    for (int i = 0; i + 1 < splices.size(); ++i) {
        // Two changes in the same lines.
        const Splice& later = splices.at(i);
        const Splice& earlier = splices.at(i + 1);
        if (earlier.to > later.from)
            return nullptr;
    }
    if (splices.isEmpty())
        return std::make_shared<YamlFileRecord>(*this);
    // Texts written into their entries' own lines need no read of the whole
    // file to be checked: the lines around them read as they did.
    bool inPlace = derivedTexts.isEmpty() && aliasOrder.isEmpty() && flowOrder.isEmpty();
    for (const Splice& splice : std::as_const(splices)) {
        inPlace = inPlace && splice.entry >= 0 && readsInPlace(lines, splice, entries.at(splice.entry));
        if (!inPlace)
            break;
    }
    // The lines between the splices are copied from the text as they stand
    // there: a file of many lines is put together in one pass, not line by
    // line. The lines are taken as each ending in a line feed, the last one
    // too where the file has none (the text then lacks the last).
    const auto starts = [&lines](int i) { return lines.start(i); };
    qsizetype size = m_text.size() + 1;
    qsizetype lineCount = lines.size();
    for (const Splice& splice : std::as_const(splices)) {
        size -= starts(splice.to) - starts(splice.from);
        lineCount += splice.lines.size() - (splice.to - splice.from);
        for (const QString& line : splice.lines)
            size += line.size() + 1;
    }
    QString text;
    text.reserve(size);
    // Which runs of the text are copied lines, for a write that copies
    // their bytes.
    QList<Run> runs;
    runs.reserve(splices.size() * 2 + 1);
    const auto copy = [&](qsizetype begin, qsizetype length) {
        runs.append({text.size(), length, begin});
        text += QStringView(m_text).mid(begin, length);
    };
    const auto write = [&](QStringView piece) {
        if (runs.isEmpty() || runs.constLast().oldStart >= 0)
            runs.append({text.size(), 0, -1});
        runs.last().length += piece.size();
        text += piece;
    };
    auto copyLines = [&](int from, int to) {
        if (from >= to)
            return;
        const qsizetype begin = starts(from);
        const qsizetype end = starts(to);
        if (end <= m_text.size()) {
            copy(begin, end - begin);
        } else {
            copy(begin, m_text.size() - begin);
            write(u"\n");
        }
    };
    int copied = 0;
    // Sorted from the last line up, and apart from each other.
    for (auto splice = splices.crbegin(); splice != splices.crend(); ++splice) {
        copyLines(copied, splice->from);
        for (const QString& line : splice->lines) {
            write(line);
            write(u"\n");
        }
        copied = std::max(copied, splice->to);
    }
    copyLines(copied, int(lines.size()));
    if (lineCount == 0) {
        text.clear();
        runs.clear();
    } else if (!finalNewline) {
        text.chop(1);
        if (!runs.isEmpty())
            runs.last().length -= 1;
    }
    if (lineCount == 0 && finalNewline)
        text = QStringLiteral("\n");

    auto result = std::make_shared<YamlFileRecord>(text, m_rails, m_format);
    result->m_runs = std::move(runs);
    result->m_editedFrom = this;
    if (inPlace) {
        // The next save reads it, after the user's next edit.
        result->readOnThePool();
        return result;
    }
    // The written file must read to the texts it was meant to hold.
    const std::optional<QStringList> newBase = result->base();
    if (!newBase || *newBase != *base)
        return nullptr;
    for (const Change& change : changes) {
        const std::optional<int> found = result->findText(*newBase, change.idPath);
        if (!found)
            return nullptr;
        if (change.removed) {
            const std::optional<int> before = findText(*base, change.idPath);
            const bool kept = before && *before >= 0 && entries.at(*before).text.isEmpty();
            if (kept ? *found < 0 || !result->document()->entries().at(*found).text.isEmpty() : *found >= 0)
                return nullptr;
        } else if (*found < 0 || result->document()->entries().at(*found).text != change.text) {
            return nullptr;
        }
    }
    for (const auto& [index, text] : std::as_const(derivedTexts)) {
        const int found = result->document()->find(entries.at(index).path);
        if (found < 0 || result->document()->entries().at(found).text != text)
            return nullptr;
    }
    return result;
}
