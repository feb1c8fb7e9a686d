#include "services/translation/PlaceholderMarkers.h"

#include <QRegularExpression>

#include <algorithm>
#include <vector>

namespace {

constexpr QChar s_fullwidthPercent(0xFF05);

// Matches only when the expression starts right at offset.
QRegularExpressionMatch matchAt(const QRegularExpression& expression, const QString& text, qsizetype offset)
{
    return expression.match(text, offset, QRegularExpression::NormalMatch,
                            QRegularExpression::AnchorAtOffsetMatchOption);
}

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

// Whether mark stands within the first reach characters from c: each
// expression needs its mark there (behind a blank and, for braces, a "%"), so
// an expression that cannot match is not tried.
bool markNear(const QString& text, qsizetype c, QChar mark, qsizetype reach)
{
    const qsizetype end = std::min(text.size(), c + reach);
    for (qsizetype i = c; i < end; ++i) {
        if (text.at(i) == mark)
            return true;
    }
    return false;
}

// The last index of the piece that starts at c, or -1. The first expression
// that matches decides, even when it finds no piece: a "{" that never closes
// is plain text, not a tag candidate.
qsizetype pieceEnd(const QString& text, qsizetype c, const QRegularExpression& braces, const QRegularExpression& tags,
                   const QRegularExpression& entities, const QRegularExpression& namedParameters)
{
    if (markNear(text, c, QLatin1Char('{'), 3)) {
        if (const auto m = matchAt(braces, text, c); m.hasMatch())
            return m.capturedEnd() < text.size() ? bracePieceEnd(text, m.capturedEnd()) : -1;
    }
    if (markNear(text, c, QLatin1Char('<'), 2)) {
        if (const auto m = matchAt(tags, text, c); m.hasMatch())
            return tagPieceEnd(text, m.capturedEnd());
    }
    if (markNear(text, c, QLatin1Char('&'), 2)) {
        if (const auto m = matchAt(entities, text, c); m.hasMatch())
            return m.capturedEnd() - 1;
    }
    if (markNear(text, c, QLatin1Char(':'), 2)) {
        if (const auto m = matchAt(namedParameters, text, c); m.hasMatch())
            return m.capturedEnd() - 1;
    }
    return -1;
}

// The marker expression "\s?\{(\d+)\}\s?" matched at c by hand, as PCRE
// would without options (ASCII whitespace and digits): unmasking runs for
// every text of a batch. Returns the end of the match, or -1; number gets
// the marker's number, -1 when it does not fit in 64 bits.
qsizetype markerEnd(const QString& text, qsizetype c, qsizetype& number)
{
    const auto isSpace = [](QChar ch) {
        return ch == QLatin1Char(' ') || (ch.unicode() >= 0x09 && ch.unicode() <= 0x0D);
    };
    const auto isDigit = [](QChar ch) { return ch.unicode() >= '0' && ch.unicode() <= '9'; };
    const qsizetype size = text.size();
    qsizetype i = c;
    if (i < size && isSpace(text.at(i)) && i + 1 < size && text.at(i + 1) == QLatin1Char('{'))
        ++i;
    if (i >= size || text.at(i) != QLatin1Char('{'))
        return -1;
    const qsizetype digits = ++i;
    while (i < size && isDigit(text.at(i)))
        ++i;
    if (i == digits || i >= size || text.at(i) != QLatin1Char('}'))
        return -1;
    bool ok = false;
    number = text.mid(digits, i - digits).toLongLong(&ok);
    if (!ok)
        number = -1;
    ++i;
    if (i < size && isSpace(text.at(i)))
        ++i;
    return i;
}

} // namespace

QString PlaceholderMarkers::mask(const QString& text, QStringList& placeholders) const
{
    placeholders.clear();
    // Without pattern options on purpose: \s and \w stay ASCII, so letters of
    // other scripts never turn into named parameters. Compiled once per
    // thread: masking runs for every request of a batch.
    thread_local const QRegularExpression braces(QStringLiteral("\\s?%?\\{"));
    thread_local const QRegularExpression tags(QStringLiteral("\\s?<(?=\\S)"));
    thread_local const QRegularExpression entities(QStringLiteral("\\s?&#?[a-zA-Z0-9]+;\\s?"));
    thread_local const QRegularExpression namedParameters(QStringLiteral("\\s?\\:\\w+\\b\\s?"));

    QString result;
    result.reserve(text.size() + 8);
    qsizetype c = 0;
    while (c < text.size()) {
        const qsizetype end = pieceEnd(text, c, braces, tags, entities, namedParameters);
        if (end < c) {
            result += text.at(c);
            ++c;
            continue;
        }
        result += m_markerFormat.arg(placeholders.size());
        placeholders.append(text.mid(c, end - c + 1));
        c = end + 1;
    }
    return result;
}

QString PlaceholderMarkers::unmask(const QString& received, QStringList placeholders) const
{
    if (placeholders.isEmpty())
        return received;
    std::vector<bool> used(size_t(placeholders.size()), false);
    QString result;
    result.reserve(received.size() + 16);
    qsizetype c = 0;
    while (c < received.size()) {
        qsizetype number = -1;
        const qsizetype end = markerEnd(received, c, number);
        if (end < 0) {
            result += received.at(c);
            ++c;
            continue;
        }
        if (number < 0 || number >= placeholders.size() || used[size_t(number)])
            return QString();
        used[size_t(number)] = true;
        result += placeholders.at(number);
        c = end;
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
