#include "services/translation/PlaceholderMarkers.h"

#include <algorithm>
#include <limits>
#include <utility>
#include <vector>

namespace {

constexpr QChar s_fullwidthPercent(0xFF05);

// The last index of a brace piece whose opening match ends at from, or -1
// when the braces never close. A blank behind the closing brace belongs to it.
qsizetype bracePieceEnd(const QString& text, qsizetype from)
{
    int depth = 1;
    for (qsizetype i = from; i < text.size(); ++i) {
        if (text.at(i) == QLatin1Char('{')) {
            ++depth;
        } else if (text.at(i) == QLatin1Char('}') && --depth == 0) {
            if (i + 1 < text.size() && text.at(i + 1) == QLatin1Char(' '))
                return i + 1;
            return i;
        }
    }
    return -1;
}

qsizetype tagPieceEnd(const QString& text, qsizetype from)
{
    const qsizetype close = text.indexOf(QLatin1Char('>'), from);
    if (close < 0)
        return -1;
    if (close + 1 < text.size() && text.at(close + 1) == QLatin1Char(' '))
        return close + 1;
    return close;
}

// ASCII whitespace: what \s matches in an expression without pattern options.
bool isAsciiSpace(QChar ch)
{
    return ch == QLatin1Char(' ') || (ch.unicode() >= 0x09 && ch.unicode() <= 0x0D);
}

bool isAsciiAlnum(QChar ch)
{
    const char16_t u = ch.unicode();
    return (u >= '0' && u <= '9') || (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z');
}

qsizetype skipPatternSpace(const QString& text, qsizetype i)
{
    return i < text.size() && isAsciiSpace(text.at(i)) ? i + 1 : i;
}

bool charAt(const QString& text, qsizetype i, char16_t ch)
{
    return i < text.size() && text.at(i).unicode() == ch;
}

// The expressions of masking, matched by hand at c as PCRE2 matches them
// anchored there without pattern options: \s is the ASCII blank, tab, line
// feed, vertical tab, form feed or carriage return, and \w an ASCII letter,
// digit or "_", so letters of other scripts never turn into named
// parameters. None of them needs backtracking: where an optional \s or "%"
// is taken and the rest fails, the rest fails without it as well. Each
// returns the end of the match, or -1.

// \s?%?\{
qsizetype matchBraces(const QString& text, qsizetype c)
{
    qsizetype i = skipPatternSpace(text, c);
    if (charAt(text, i, '%') && charAt(text, i + 1, '{'))
        return i + 2;
    return charAt(text, i, '{') ? i + 1 : -1;
}

// \s?<(?=\S)
qsizetype matchTag(const QString& text, qsizetype c)
{
    const qsizetype i = skipPatternSpace(text, c);
    if (!charAt(text, i, '<') || i + 1 >= text.size() || isAsciiSpace(text.at(i + 1)))
        return -1;
    return i + 1;
}

// \s?&#?[a-zA-Z0-9]+;\s?
qsizetype matchEntity(const QString& text, qsizetype c)
{
    qsizetype i = skipPatternSpace(text, c);
    if (!charAt(text, i, '&'))
        return -1;
    ++i;
    if (charAt(text, i, '#'))
        ++i;
    const qsizetype name = i;
    while (i < text.size() && isAsciiAlnum(text.at(i)))
        ++i;
    if (i == name || !charAt(text, i, ';'))
        return -1;
    return skipPatternSpace(text, i + 1);
}

// \s?\:\w+\b\s? (behind the longest \w+ the boundary always holds)
qsizetype matchNamedParameter(const QString& text, qsizetype c)
{
    qsizetype i = skipPatternSpace(text, c);
    if (!charAt(text, i, ':'))
        return -1;
    ++i;
    const qsizetype name = i;
    while (i < text.size() && (isAsciiAlnum(text.at(i)) || text.at(i) == QLatin1Char('_')))
        ++i;
    if (i == name)
        return -1;
    return skipPatternSpace(text, i);
}

// The last index of the piece that starts at c, or -1. The first expression
// that matches decides, even when it finds no piece: a "{" that never closes
// is plain text, not a tag candidate.
qsizetype pieceEnd(const QString& text, qsizetype c)
{
    if (const qsizetype end = matchBraces(text, c); end >= 0)
        return end < text.size() ? bracePieceEnd(text, end) : -1;
    if (const qsizetype end = matchTag(text, c); end >= 0)
        return tagPieceEnd(text, end);
    if (const qsizetype end = matchEntity(text, c); end >= 0)
        return end - 1;
    if (const qsizetype end = matchNamedParameter(text, c); end >= 0)
        return end - 1;
    return -1;
}

// The first character at or behind from that any expression needs.
qsizetype nextMark(const QString& text, qsizetype from)
{
    const QChar* const begin = text.constData();
    for (qsizetype i = from; i < text.size(); ++i) {
        const char16_t ch = begin[i].unicode();
        if (ch == '{' || ch == '<' || ch == '&' || ch == ':')
            return i;
    }
    return -1;
}


// A marker as unmasking sees it: "( )?\{(\d+)\}( )?", matched at c by hand
// (unmasking runs for every text of a batch). Only a U+0020 blank counts as
// the marker's own: a line break or tab next to it is the translation's.
struct MarkerMatch
{
    qsizetype end = -1;   // behind the match; -1: no marker at c
    qsizetype number = -1; // -1 when it does not fit in 64 bits
    bool blankBefore = false;
    bool blankAfter = false;
};

MarkerMatch matchMarker(QStringView text, qsizetype c)
{
    const auto isDigit = [](QChar ch) { return ch.unicode() >= '0' && ch.unicode() <= '9'; };
    const QChar blank(QLatin1Char(' '));
    MarkerMatch match;
    const qsizetype size = text.size();
    qsizetype i = c;
    if (i + 1 < size && text.at(i) == blank && text.at(i + 1) == QLatin1Char('{')) {
        match.blankBefore = true;
        ++i;
    }
    if (i >= size || text.at(i) != QLatin1Char('{'))
        return MarkerMatch();
    const qsizetype digits = ++i;
    qint64 number = 0;
    bool overflow = false;
    while (i < size && isDigit(text.at(i))) {
        const int digit = text.at(i).unicode() - '0';
        if (number > (std::numeric_limits<qint64>::max() - digit) / 10)
            overflow = true;
        else
            number = number * 10 + digit;
        ++i;
    }
    if (i == digits || i >= size || text.at(i) != QLatin1Char('}'))
        return MarkerMatch();
    match.number = overflow ? -1 : number;
    ++i;
    if (i < size && text.at(i) == blank) {
        match.blankAfter = true;
        ++i;
    }
    match.end = i;
    return match;
}

// Where the next marker could start at or behind c: a "{", or the blank
// right in front of it; -1 when the text has no "{" left. matchMarker fails
// everywhere before it, and where it fails at the returned position it fails
// up to the "{" as well.
struct MarkerCandidate
{
    qsizetype start = -1;
    qsizetype brace = -1;
};

MarkerCandidate nextMarkerCandidate(QStringView text, qsizetype c)
{
    const qsizetype brace = text.indexOf(QLatin1Char('{'), c);
    if (brace < 0)
        return MarkerCandidate();
    const bool blank = brace > c && text.at(brace - 1) == QLatin1Char(' ');
    return MarkerCandidate{blank ? brace - 1 : brace, brace};
}

// What stands next to a piece or a marker on one side, outside it: the end
// of the text, whitespace, or a visible character.
enum class Neighbour
{
    Edge,
    Space,
    Visible,
};

Neighbour neighbourOf(QChar ch)
{
    return isAsciiSpace(ch) ? Neighbour::Space : Neighbour::Visible;
}

// In the source, outside each piece (a piece that took the source's
// whitespace on a side carries it itself).
struct SourceSides
{
    Neighbour before = Neighbour::Space;
    Neighbour after = Neighbour::Space;
};

// The sides of every piece, read off the masked source: mask writes each
// marker as exactly " {n} ", and every other "{digits}" of the source went
// into a piece, so each such run there is a marker.
std::vector<SourceSides> sourceSides(const QString& masked, const QStringList& placeholders)
{
    std::vector<SourceSides> sides(size_t(placeholders.size()));
    qsizetype previous = -1; // the number of the last marker
    qsizetype previousEnd = -1;
    qsizetype c = 0;
    const auto closePrevious = [&](Neighbour after) {
        if (previous >= 0)
            sides[size_t(previous)].after = after;
    };
    while (c < masked.size()) {
        const MarkerCandidate candidate = nextMarkerCandidate(masked, c);
        if (candidate.start < 0)
            break;
        c = candidate.start;
        const MarkerMatch marker = matchMarker(masked, c);
        if (marker.end < 0 || !marker.blankBefore || !marker.blankAfter || marker.number < 0
            || marker.number >= placeholders.size()) {
            c = candidate.brace + 1;
            continue;
        }
        SourceSides& own = sides[size_t(marker.number)];
        if (c == 0) {
            own.before = Neighbour::Edge;
        } else if (previousEnd == c) {
            // Right behind another marker: the two pieces touched in the source.
            own.before = neighbourOf(placeholders.at(previous).back());
            closePrevious(neighbourOf(placeholders.at(marker.number).front()));
        } else {
            own.before = neighbourOf(masked.at(c - 1));
        }
        if (previousEnd >= 0 && previousEnd != c)
            closePrevious(neighbourOf(masked.at(previousEnd)));
        previous = marker.number;
        previousEnd = marker.end;
        c = marker.end;
    }
    if (previous >= 0)
        closePrevious(previousEnd < masked.size() ? neighbourOf(masked.at(previousEnd)) : Neighbour::Edge);
    return sides;
}

// The whitespace that goes on one side of an unmasked piece. own is the
// source's whitespace that the piece took on that side (null: none); blank
// whether the translation has the marker's blank there; beyond what the
// translation has past that blank; source what the source had past the piece.
QChar sideWhitespace(QChar own, bool blank, Neighbour beyond, Neighbour source)
{
    if (!own.isNull()) {
        // Services drop blanks: the source's comes back next to a visible
        // character. At the translation's end it stays only where the
        // source's piece stood at its end too.
        if (blank ? beyond != Neighbour::Edge || source == Neighbour::Edge : beyond == Neighbour::Visible)
            return own;
        return QChar();
    }
    // Masking added this blank. Beside a visible character of the
    // translation it is the translation's own, unless the source had the
    // piece right against a character on that side.
    if (blank && beyond == Neighbour::Visible && source != Neighbour::Visible)
        return QLatin1Char(' ');
    return QChar();
}

} // namespace

QString PlaceholderMarkers::mask(const QString& text, QStringList& placeholders) const
{
    placeholders.clear();
    QString result;
    result.reserve(text.size() + 8);
    qsizetype c = 0;
    while (c < text.size()) {
        // A piece can start only up to two characters before a mark (a blank
        // and a "%" before a brace): the text before that goes over as it is.
        const qsizetype mark = nextMark(text, c);
        if (mark < 0) {
            result.append(QStringView(text).mid(c));
            break;
        }
        const qsizetype from = std::max(c, mark - 2);
        result.append(QStringView(text).mid(c, from - c));
        c = from;
        while (c <= mark) {
            const qsizetype end = pieceEnd(text, c);
            if (end >= c) {
                result += m_markerFormat.arg(placeholders.size());
                placeholders.append(text.mid(c, end - c + 1));
                c = end + 1;
                break;
            }
            result += text.at(c);
            ++c;
        }
    }
    return result;
}

QString PlaceholderMarkers::unmask(const QString& received, QStringList placeholders, const QString& maskedSource) const
{
    if (placeholders.isEmpty())
        return received;
    const std::vector<SourceSides> sides = sourceSides(maskedSource, placeholders);
    std::vector<bool> used(size_t(placeholders.size()), false);
    qsizetype pieces = 0;
    for (const QString& placeholder : std::as_const(placeholders))
        pieces += placeholder.size();
    QString result;
    result.reserve(received.size() + pieces);
    const auto appendSide = [&result](QChar whitespace) {
        if (!whitespace.isNull())
            result.append(whitespace);
    };
    qsizetype c = 0;
    while (c < received.size()) {
        const MarkerCandidate candidate = nextMarkerCandidate(received, c);
        if (candidate.start < 0) {
            result.append(QStringView(received).mid(c));
            break;
        }
        result.append(QStringView(received).mid(c, candidate.start - c));
        c = candidate.start;
        const MarkerMatch marker = matchMarker(received, c);
        if (marker.end < 0) {
            result.append(QStringView(received).mid(c, candidate.brace + 1 - c));
            c = candidate.brace + 1;
            continue;
        }
        const qsizetype number = marker.number;
        if (number < 0 || number >= placeholders.size() || used[size_t(number)])
            return QString();
        used[size_t(number)] = true;

        // The translation's spacing wins: the source's whitespace around the
        // piece is only a fallback for blanks the service dropped.
        QStringView piece = placeholders.at(number);
        QChar before;
        QChar after;
        if (isAsciiSpace(piece.front())) {
            before = piece.front();
            piece = piece.mid(1);
        }
        if (!piece.isEmpty() && isAsciiSpace(piece.back())) {
            after = piece.back();
            piece.chop(1);
        }
        const Neighbour beyondBefore = c > 0 ? neighbourOf(received.at(c - 1)) : Neighbour::Edge;
        const Neighbour beyondAfter =
            marker.end < received.size() ? neighbourOf(received.at(marker.end)) : Neighbour::Edge;
        const SourceSides& source = sides[size_t(number)];
        appendSide(sideWhitespace(before, marker.blankBefore, beyondBefore, source.before));
        result.append(piece);
        appendSide(sideWhitespace(after, marker.blankAfter, beyondAfter, source.after));
        c = marker.end;
    }
    for (bool wasUsed : used) {
        if (!wasUsed)
            return QString();
    }
    return result;
}

QString restorePercentSigns(const QString& received, const QString& maskedSource)
{
    if (!maskedSource.contains(QLatin1Char('%')) || received.contains(QLatin1Char('%'))
        || maskedSource.contains(s_fullwidthPercent))
        return received;
    QString result = received;
    result.replace(s_fullwidthPercent, QLatin1Char('%'));
    return result;
}
