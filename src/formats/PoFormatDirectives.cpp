/*
 * Finds the format directives in a message string, so that a line breaker can be told not to split
 * them. languageOf reduces an entry's flags to one language; noBreakMask hands the text to the
 * parser for that language and turns the returned spans into a mask. The C, Python, PHP and shell
 * parsers give up at the first directive they refuse and return the spans found so far, while the
 * one for Qt and KDE skips what it cannot use and goes on. Nothing is kept between calls.
 */
#include "formats/PoFormatDirectives.h"

#include <QHash>

#include <algorithm>

namespace PoFormatDirectives {

namespace {

// gettext 0.21's formats in the order its writer tries them.
const char* const formatOrder[] = {
    "c",    "objc",   "python",        "python-brace", "java",      "java-printf", "csharp", "javascript",
    "scheme", "lisp", "elisp",         "librep",       "ruby",      "sh",          "awk",    "lua",
    "object-pascal", "smalltalk", "qt", "qt-plural",   "kde",       "kde-kuit",    "boost",  "tcl",
    "perl", "perl-brace", "php",       "gcc-internal", "gfc-internal", "ycp",
};

// One directive, as indexes of UTF-16 units in the text.
struct Span
{
    qsizetype start;
    qsizetype end; // inclusive
};

// The text as gettext's parsers read it: a 0 past the end.
class Cursor
{
public:
    // Keeps a reference, so the text must outlive the cursor.
    explicit Cursor(const QString& text)
        : m_text(text)
    {
    }
    // The 0 lets the parsers look ahead without a bounds test, since no directive character equals
    // it. Only the upper bound is checked: i must not be negative.
    char16_t at(qsizetype i) const { return i < m_text.size() ? m_text.at(i).unicode() : 0; }
    qsizetype size() const { return m_text.size(); }

private:
    const QString& m_text;
};

// ASCII digits only, because argumentNumber subtracts '0' from what passes here.
bool isDigit(char16_t c)
{
    return c >= '0' && c <= '9';
}

// An argument number "m$" at i: m, with i moved past the "$"; 0 for "0$",
// which every parser refuses; -1, with i unmoved, where none stands.
long long argumentNumber(const Cursor& s, qsizetype& i)
{
    qsizetype f = i;
    long long m = 0;
    // The bound keeps m far from overflow. A number that reaches it with digits left stops on a
    // digit instead of the "$", so it counts as no argument number.
    while (isDigit(s.at(f)) && m < (1LL << 40))
        m = 10 * m + (s.at(f++) - '0');
    if (f == i || s.at(f) != '$')
        return -1;
    // For "12$s" with i at the "1", this returns 12 and leaves i at the "s".
    i = f + 1;
    return m;
}

// format-c-parse.h: stops at the first invalid directive, whose span is left
// unprotected like every one after it.
QList<Span> cSpans(const QString& text, bool msgstr, bool objc)
{
    const Cursor s(text);
    QList<Span> spans;
    // Arguments are taken either by number or in order. These two record which way was seen, and a
    // directive or "*" that would make both true ends the scan: "%1$s %d" yields the span of
    // "%1$s" alone.
    bool numbered = false;
    bool unnumbered = false;
    qsizetype i = 0;
    while (i < s.size()) {
        if (s.at(i++) != '%')
            continue;
        const qsizetype start = i - 1;
        const long long number = argumentNumber(s, i);
        if (number == 0)
            return spans;
        const bool hasNumber = number > 0;
        for (;;) {
            const char16_t c = s.at(i);
            // "%Id" is thus a directive in a msgstr, but ends the scan in a msgid.
            if (c == ' ' || c == '+' || c == '-' || c == '#' || c == '0' || c == '\'' || (msgstr && c == 'I'))
                ++i;
            else
                break;
        }
        // Width and precision, each "*", "*m$" or digits.
        for (int part = 0; part < 2; ++part) {
            // The first pass reads the width, the second the precision, which needs its dot. The
            // digits may be missing in both, so "%.f" is accepted.
            if (part == 1) {
                if (s.at(i) != '.')
                    break;
                ++i;
            }
            if (s.at(i) == '*') {
                ++i;
                const long long argument = argumentNumber(s, i);
                if (argument == 0)
                    return spans;
                const bool argNumbered = argument > 0;
                if (argNumbered ? unnumbered : numbered)
                    return spans;
                (argNumbered ? numbered : unnumbered) = true;
            } else {
                while (isDigit(s.at(i)))
                    ++i;
            }
        }
        if (s.at(i) == '<') {
            // An <inttypes.h> macro: "<PRId64>".
            qsizetype f = i + 1;
            while (s.at(f) != '>' && s.at(f) != 0)
                ++f;
            const QString macro = text.mid(i + 1, f - i - 1);
            // Five characters is the shortest name accepted, as in "PRId8"; what follows "PRI" is
            // not looked at further.
            if (s.at(f) != '>' || !macro.startsWith(QLatin1String("PRI")) || macro.size() < 5)
                return spans;
            // The macro takes the place of length and conversion, so the span closes on the ">":
            // "%<PRId64>" gives 0 to 8.
            i = f;
            if (unnumbered && hasNumber)
                return spans;
            if (numbered && !hasNumber)
                return spans;
            (hasNumber ? numbered : unnumbered) = true;
            spans.append({start, i});
            ++i;
            continue;
        }
        // Takes any run of these letters, even "hll", as only the end of the directive matters
        // here.
        while (s.at(i) == 'h' || s.at(i) == 'l' || s.at(i) == 'L' || s.at(i) == 'q' || s.at(i) == 'j'
               || s.at(i) == 'z' || s.at(i) == 'Z' || s.at(i) == 't')
            ++i;
        const char16_t conversion = s.at(i);
        bool takesArgument = true;
        switch (conversion) {
        // These two use up no argument, so they may stand among numbered directives as well as
        // plain ones.
        case '%':
        case 'm':
            takesArgument = false;
            break;
        case 'c': case 'C': case 's': case 'S': case 'i': case 'd': case 'u': case 'o': case 'x': case 'X':
        case 'e': case 'E': case 'f': case 'F': case 'g': case 'G': case 'a': case 'A': case 'p': case 'n':
            break;
        case '@':
            if (objc)
                break;
            return spans;
        default:
            return spans;
        }
        if (takesArgument) {
            if (hasNumber ? unnumbered : numbered)
                return spans;
            (hasNumber ? numbered : unnumbered) = true;
        }
        // i is still on the conversion character, which makes the end inclusive: "a %-5d" gives 2
        // to 5.
        spans.append({start, i});
        ++i;
    }
    return spans;
}

// format-python.c.
QList<Span> pythonSpans(const QString& text)
{
    const Cursor s(text);
    QList<Span> spans;
    // Same idea as in cSpans, for named and unnamed arguments: "%(a)s %d" keeps the first span
    // only.
    bool named = false;
    bool unnamed = false;
    qsizetype i = 0;
    while (i < s.size()) {
        if (s.at(i++) != '%')
            continue;
        const qsizetype start = i - 1;
        bool hasName = false;
        if (s.at(i) == '(') {
            ++i;
            // Counts parentheses opened inside the name, so that "%(a(b)c)s" ends its name at the
            // last ")" and not at the one after "b".
            int depth = 0;
            for (; s.at(i) != 0; ++i) {
                if (s.at(i) == '(')
                    ++depth;
                else if (s.at(i) == ')' && depth-- == 0)
                    break;
            }
            if (s.at(i) == 0)
                return spans;
            ++i;
            hasName = true;
        }
        while (s.at(i) == '-' || s.at(i) == '+' || s.at(i) == ' ' || s.at(i) == '#' || s.at(i) == '0')
            ++i;
        for (int part = 0; part < 2; ++part) {
            if (part == 1) {
                if (s.at(i) != '.')
                    break;
                ++i;
            }
            if (s.at(i) == '*') {
                ++i;
                // A "*" takes an unnamed argument even within a named directive, so "%(a)*d" sets
                // unnamed here and is refused further down.
                if (named)
                    return spans;
                unnamed = true;
            } else {
                while (isDigit(s.at(i)))
                    ++i;
            }
        }
        if (s.at(i) == 'h' || s.at(i) == 'l' || s.at(i) == 'L')
            ++i;
        const char16_t conversion = s.at(i);
        switch (conversion) {
        case '%': case 'c': case 's': case 'r': case 'i': case 'd': case 'u': case 'o': case 'x':
        case 'X': case 'e': case 'E': case 'f': case 'F': case 'g': case 'G':
            break;
        default:
            return spans;
        }
        if (hasName) {
            if (unnamed)
                return spans;
            named = true;
        } else if (conversion != '%') {
            // A plain "%%" does not get here and goes with either kind, while "%(a)%" has a name
            // and counts as named.
            if (named)
                return spans;
            unnamed = true;
        }
        spans.append({start, i});
        ++i;
    }
    return spans;
}

// format-php.c.
QList<Span> phpSpans(const QString& text)
{
    const Cursor s(text);
    QList<Span> spans;
    qsizetype i = 0;
    while (i < s.size()) {
        if (s.at(i++) != '%')
            continue;
        const qsizetype start = i - 1;
        // Only a "%" directly after the first makes "%%". In "%-%" the second one reaches the
        // switch below and ends the scan.
        if (s.at(i) != '%') {
            // A result of -1 just means that no number was given. Mixing is not checked here, so
            // "%1$s %s" gives two spans.
            if (argumentNumber(s, i) == 0)
                return spans;
            for (;;) {
                if (s.at(i) == '0' || s.at(i) == '-' || s.at(i) == ' ') {
                    ++i;
                } else if (s.at(i) == '\'') {
                    // The quote is followed by a padding character of any kind, which is skipped
                    // unread: "%'*10s" gives 0 to 5.
                    ++i;
                    if (s.at(i) == 0)
                        return spans;
                    ++i;
                } else {
                    break;
                }
            }
            while (isDigit(s.at(i)))
                ++i;
            if (s.at(i) == '.') {
                ++i;
                if (isDigit(s.at(i))) {
                    while (isDigit(s.at(i)))
                        ++i;
                } else {
                    // Goes back to the dot, which the switch below refuses, so "%.f" ends the scan
                    // here although cSpans takes it.
                    --i;
                }
            }
            if (s.at(i) == 'l')
                ++i;
            switch (s.at(i)) {
            case 'b': case 'd': case 'u': case 'o': case 'x': case 'X': case 'e': case 'f': case 'c': case 's':
                break;
            default:
                return spans;
            }
        }
        spans.append({start, i});
        ++i;
    }
    return spans;
}

// format-qt.c: "%" with an optional "L" and one or two digits; format-kde.c:
// "%" with a digit from 1 and every digit after it. Neither knows errors.
QList<Span> numberedSpans(const QString& text, bool qt)
{
    const Cursor s(text);
    QList<Span> spans;
    qsizetype i = 0;
    while (i < s.size()) {
        if (s.at(i++) != '%')
            continue;
        const qsizetype start = i - 1;
        if (qt && s.at(i) == 'L')
            ++i;
        // i is already past the first "%", so in "%%1" the second one is tried afresh and "%1" is
        // found.
        if (!isDigit(s.at(i)) || (!qt && s.at(i) == '0')) {
            // Not a directive: scanning goes on after the "%" (and an "L").
            continue;
        }
        if (qt) {
            // At most two digits belong to a Qt directive: "%123" is "%12" and a plain "3",
            // whereas for KDE all of "%123" is one span.
            if (isDigit(s.at(i + 1)))
                ++i;
        } else {
            while (isDigit(s.at(i + 1)))
                ++i;
        }
        spans.append({start, i});
        ++i;
    }
    return spans;
}

bool isAsciiLetter(char16_t c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// format-sh.c: "$name" and "${name}"; "$" before anything else, a complex
// "${...}" form and a non-ASCII name are errors.
QList<Span> shellSpans(const QString& text)
{
    const Cursor s(text);
    QList<Span> spans;
    auto isNameCharacter = [](char16_t c) { return isAsciiLetter(c) || isDigit(c) || c == '_'; };
    qsizetype i = 0;
    while (i < s.size()) {
        if (s.at(i++) != '$')
            continue;
        const qsizetype start = i - 1;
        if (s.at(i) == '{') {
            // i and nameStart both land on the character after the brace, which lets the tests
            // below refuse a leading digit and an empty "${}".
            const qsizetype nameStart = ++i;
            for (; s.at(i) != 0 && s.at(i) != '}'; ++i) {
                const char16_t c = s.at(i);
                // Anything beyond a plain name ends the scan, as the ":" in "${a:-b}" does.
                if (c > 0x7F || !isNameCharacter(c) || (i == nameStart && isDigit(c)))
                    return spans;
            }
            if (s.at(i) == 0 || i == nameStart)
                return spans;
            spans.append({start, i});
            ++i;
        } else if (isAsciiLetter(s.at(i)) || s.at(i) == '_') {
            while (isNameCharacter(s.at(i)))
                ++i;
            // The loop ran one past the name, hence i - 1: "$ab-" gives 0 to 2, and the search
            // goes on at the "-".
            spans.append({start, i - 1});
        } else {
            return spans;
        }
    }
    return spans;
}

} // namespace

// Between languages the order of formatOrder decides, not that of the flags: "qt-format" before
// "c-format" still gives C. A language that is not in that table is never looked up and gives
// None.
Language languageOf(const QStringList& flags)
{
    const QLatin1String suffix("-format");
    // Most entries carry no format flag at all.
    if (std::none_of(flags.cbegin(), flags.cend(), [&](const QString& flag) { return flag.endsWith(suffix); }))
        return Language::None;
    // As gettext reads "#," lines: the last flag of a language decides.
    QHash<QString, bool> possible;
    for (const QString& flag : flags) {
        if (!flag.endsWith(suffix))
            continue;
        QString language = flag.left(flag.size() - suffix.size());
        bool on = true;
        if (language.startsWith(QLatin1String("no-"))) {
            language.remove(0, 3);
            on = false;
        } else if (language.startsWith(QLatin1String("impossible-"))) {
            language.remove(0, 11);
            on = false;
        } else if (language.startsWith(QLatin1String("possible-"))) {
            // on stays true: a merely possible format is treated like a certain one.
            language.remove(0, 9);
        }
        // Replaces an earlier value for the same language, so "c-format" followed by "no-c-format"
        // leaves C switched off.
        possible.insert(language, on);
    }
    for (const char* name : formatOrder) {
        // A language without a flag yields false, the same as one switched off.
        if (!possible.value(QLatin1String(name)))
            continue;
        const QLatin1String language(name);
        if (language == QLatin1String("c"))
            return Language::C;
        if (language == QLatin1String("objc"))
            return Language::ObjectiveC;
        if (language == QLatin1String("python"))
            return Language::Python;
        if (language == QLatin1String("php"))
            return Language::Php;
        if (language == QLatin1String("qt"))
            return Language::Qt;
        if (language == QLatin1String("kde"))
            return Language::Kde;
        if (language == QLatin1String("sh"))
            return Language::Shell;
        // A known format without a parser here ends the search too: "java-format" beside
        // "php-format" gives this, and noBreakMask then protects nothing.
        return Language::OtherKnown;
    }
    return Language::None;
}

// The mask has one byte per UTF-16 unit of text. fnw_u8_width_linebreaks expects one per UTF-8
// byte, so the two line up by themselves only for ASCII text.
QByteArray noBreakMask(const QString& text, Language language, bool msgstr)
{
    QByteArray mask(text.size(), ' ');
    QList<Span> spans;
    switch (language) {
    case Language::C:
    case Language::ObjectiveC:
        spans = cSpans(text, msgstr, language == Language::ObjectiveC);
        break;
    case Language::Python:
        spans = pythonSpans(text);
        break;
    case Language::Php:
        spans = phpSpans(text);
        break;
    case Language::Shell:
        spans = shellSpans(text);
        break;
    case Language::Qt:
    case Language::Kde:
        spans = numberedSpans(text, language == Language::Qt);
        break;
    case Language::None:
    case Language::OtherKnown:
        break;
    }
    for (const Span& span : spans) {
        // Starts after the first character, because a line may well break before a directive, just
        // not inside it: "%5d" becomes " xx".
        for (qsizetype i = span.start + 1; i <= span.end && i < mask.size(); ++i)
            mask[i] = 'x';
    }
    return mask;
}

} // namespace PoFormatDirectives
