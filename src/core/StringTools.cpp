#include "core/StringTools.h"

#include <QCollator>
#include <QLocale>

#include <algorithm>

QString escapeCString(const QString& text)
{
    // Most texts hold nothing to escape and are handed back without a copy.
    const bool plain = std::none_of(text.cbegin(), text.cend(), [](QChar c) {
        const char16_t u = c.unicode();
        return (u >= 7 && u <= 13) || u == '"' || u == '\\';
    });
    if (plain)
        return text;
    QString result;
    result.reserve(text.size());
    for (const QChar c : text) {
        switch (c.unicode()) {
        case 7: result += QStringLiteral("\\a"); break;
        case 8: result += QStringLiteral("\\b"); break;
        case 9: result += QStringLiteral("\\t"); break;
        case 10: result += QStringLiteral("\\n"); break;
        case 11: result += QStringLiteral("\\v"); break;
        case 12: result += QStringLiteral("\\f"); break;
        case 13: result += QStringLiteral("\\r"); break;
        case '"': result += QStringLiteral("\\\""); break;
        case '\\': result += QStringLiteral("\\\\"); break;
        default: result += c; break;
        }
    }
    return result;
}

QString unescapeCString(const QString& text)
{
    if (!text.contains(QLatin1Char('\\')))
        return text;
    QString result;
    result.reserve(text.size());
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        if (c != QLatin1Char('\\')) {
            result += c;
            continue;
        }
        if (i + 1 == n) {
            result += c;
            break;
        }
        const QChar next = text.at(i + 1);
        QChar replacement;
        switch (next.unicode()) {
        case '"': replacement = QLatin1Char('"'); break;
        case '\'': replacement = QLatin1Char('\''); break;
        case '?': replacement = QLatin1Char('?'); break;
        case '\\': replacement = QLatin1Char('\\'); break;
        case 'a': replacement = QChar(7); break;
        case 'b': replacement = QChar(8); break;
        case 'f': replacement = QChar(12); break;
        case 'n': replacement = QChar(10); break;
        case 'r': replacement = QChar(13); break;
        case 't': replacement = QChar(9); break;
        case 'v': replacement = QChar(11); break;
        default:
            // Octal, hexadecimal and unknown escapes are kept as written.
            result += c;
            result += next;
            ++i;
            continue;
        }
        result += replacement;
        ++i;
    }
    return result;
}

QString replaceTrademarkSymbols(const QString& text)
{
    QString result = text;
    result.replace(QStringLiteral("(TM)"), QString(QChar(0x2122)));
    result.replace(QStringLiteral("(R)"), QString(QChar(0x00AE)));
    result.replace(QStringLiteral("(C)"), QString(QChar(0x00A9)));
    result.replace(QStringLiteral("(c)"), QString(QChar(0x00A9)));
    return result;
}

quint64 parseDigitRun(const QString& text, qsizetype& position)
{
    quint64 value = 0;
    while (position < text.size() && text.at(position).isDigit()) {
        value = value * 10 + quint64(text.at(position).digitValue());
        ++position;
    }
    return value;
}

namespace {

int sign(int v)
{
    return (v > 0) - (v < 0);
}

// Compares the digit runs starting at i and j by value, of any length, and
// moves both positions past their runs. Leading zeros do not count.
// The digit's value, or -1 for no digit; ASCII without the Unicode tables.
int digitAt(QStringView s, qsizetype p)
{
    const char16_t c = s.at(p).unicode();
    if (c < 0x80)
        return c >= u'0' && c <= u'9' ? c - u'0' : -1;
    const QChar character(c);
    return character.isDigit() ? character.digitValue() : -1;
}

// Compares the digit runs starting at i and j by value, of any length, and
// moves both positions past their runs. Leading zeros do not count.
int compareDigitRuns(QStringView left, qsizetype& i, QStringView right, qsizetype& j)
{
    auto skipZeros = [](QStringView s, qsizetype& p) {
        while (p < s.size() && digitAt(s, p) == 0)
            ++p;
    };
    auto runEnd = [](QStringView s, qsizetype p) {
        while (p < s.size() && digitAt(s, p) >= 0)
            ++p;
        return p;
    };
    skipZeros(left, i);
    skipZeros(right, j);
    const qsizetype leftEnd = runEnd(left, i);
    const qsizetype rightEnd = runEnd(right, j);
    const qsizetype lengthDifference = (leftEnd - i) - (rightEnd - j);
    int result = (lengthDifference > 0) - (lengthDifference < 0);
    for (qsizetype a = i, b = j; result == 0 && a < leftEnd; ++a, ++b)
        result = sign(digitAt(left, a) - digitAt(right, b));
    i = leftEnd;
    j = rightEnd;
    return result;
}

bool isAsciiDigit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}

char16_t asciiLower(char16_t c)
{
    return c >= u'A' && c <= u'Z' ? char16_t(c + (u'a' - u'A')) : c;
}

// naturalCompare, with its tie-breaks (case, then code units) only when
// tieBreaks is set. Sorted lists compare names with this many times per
// lookup, so two ASCII characters, the common case, take a short way that
// gives what the Unicode tables would: no ASCII letter has a decomposition.
int compareNaturally(QStringView left, QStringView right, bool tieBreaks)
{
    qsizetype i = 0;
    qsizetype j = 0;
    int caseTieBreak = 0;
    for (;;) {
        const bool leftEnded = i >= left.size();
        const bool rightEnded = j >= right.size();
        if (leftEnded || rightEnded) {
            if (leftEnded != rightEnded)
                return leftEnded ? -1 : 1;
            if (!tieBreaks)
                return 0;
            if (caseTieBreak)
                return caseTieBreak;
            return sign(left.compare(right, Qt::CaseSensitive));
        }

        const char16_t lu = left.at(i).unicode();
        const char16_t ru = right.at(j).unicode();
        if (lu < 0x80 && ru < 0x80) {
            if (isAsciiDigit(lu) && isAsciiDigit(ru)) {
                if (const int byValue = compareDigitRuns(left, i, right, j))
                    return byValue;
                continue;
            }
            const char16_t ll = asciiLower(lu);
            const char16_t rl = asciiLower(ru);
            if (ll != rl)
                return ll < rl ? -1 : 1;
            if (!caseTieBreak && (lu != ll) != (ru != rl))
                caseTieBreak = lu != ll ? 1 : -1;
            ++i;
            ++j;
            continue;
        }

        const QChar l(lu);
        const QChar r(ru);
        if (l.isDigit() && r.isDigit()) {
            if (const int byValue = compareDigitRuns(left, i, right, j))
                return byValue;
            continue;
        }

        const QChar ll = l.toLower();
        const QChar rl = r.toLower();
        if (ll == rl) {
            const bool leftUpper = l != ll;
            const bool rightUpper = r != rl;
            if (!caseTieBreak && leftUpper != rightUpper)
                caseTieBreak = leftUpper ? 1 : -1;
            ++i;
            ++j;
            continue;
        }

        const QString ld = ll.decomposition();
        const QString rd = rl.decomposition();
        if (ld.isEmpty() && rd.isEmpty())
            return ll.unicode() < rl.unicode() ? -1 : 1;
        if (ld.isEmpty())
            return ll > rd.at(0) ? 1 : -1;
        if (rd.isEmpty())
            return ld.at(0) >= rl ? 1 : -1;
        if (const int byDecomposition = sign(QString::compare(ld, rd, Qt::CaseSensitive)))
            return byDecomposition;
        ++i;
        ++j;
    }
}

} // namespace

int naturalCompare(const QString& left, const QString& right)
{
    return compareNaturally(left, right, true);
}

int naturalRankCompare(QStringView left, QStringView right)
{
    return compareNaturally(left, right, false);
}

QCollator makeDisplayCollator(const QLocale& locale)
{
    // The C locale (the default of many machines and containers) collates by
    // code point and ignores numeric mode, so a1, a10, a2: English collation
    // keeps the numbers in order there.
    QCollator made(locale.language() == QLocale::C ? QLocale(QLocale::English, QLocale::UnitedStates) : locale);
    made.setNumericMode(true);
    made.setCaseSensitivity(Qt::CaseSensitive);
    made.setIgnorePunctuation(false);
    return made;
}

const QCollator& displayCollator()
{
    static const QCollator collator = makeDisplayCollator(QLocale());
    return collator;
}

QString excerpt(QStringView text)
{
    constexpr qsizetype maxLength = 80;
    if (text.size() <= maxLength)
        return text.toString();
    qsizetype length = maxLength;
    if (text.at(length - 1).isHighSurrogate())
        --length;
    return text.left(length).toString() + QStringLiteral("...");
}

QString normalizeLineBreaks(const QString& text)
{
    QString result = text;
    for (QChar& c : result) {
        const char16_t u = c.unicode();
        if (u == 0x2028 || u == 0x2029 || u == 0xFDD0 || u == 0xFDD1)
            c = QLatin1Char('\n');
    }
    return result;
}
