#include "formats/TextMeasure.h"

#include "formats/LineBreaking.h"

bool isCjkEncoding(const QString& encoding)
{
    static const char* const names[] = {"EUC-JP", "GB2312", "GBK",   "EUC-TW",
                                        "BIG5",   "EUC-KR", "CP949", "JOHAB"};
    for (const char* name : names) {
        if (encoding == QLatin1String(name))
            return true;
    }
    return false;
}

int displayWidth(QStringView text, bool cjk)
{
    int width = 0;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        char32_t codePoint = text.at(i).unicode();
        // Printable ASCII takes one column in every encoding.
        if (codePoint >= 0x20 && codePoint < 0x7F) {
            ++width;
            continue;
        }
        if (QChar::isHighSurrogate(codePoint) && i + 1 < n && text.at(i + 1).isLowSurrogate()) {
            codePoint = QChar::surrogateToUcs4(text.at(i), text.at(i + 1));
            ++i;
        }
        // Control characters report -1; the breaker counts them as 0 too.
        width += qMax(0, fnw_uc_width(codePoint, cjk));
    }
    return width;
}

namespace {

bool isAsciiLetter(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z');
}

bool isAsciiDigit(QChar c)
{
    return c.unicode() >= '0' && c.unicode() <= '9';
}

} // namespace

bool canBreak(QStringView text, bool cjk)
{
    // A letter or digit, blanks, then a letter: the line-breaking rules
    // (UAX #14, LB18) allow a break after the blanks whatever the encoding.
    // Most lines show one early; the others ask the library.
    const qsizetype n = text.size();
    for (qsizetype i = 1; i + 1 < n; ++i) {
        if (text.at(i) != QLatin1Char(' ') || !(isAsciiLetter(text.at(i - 1)) || isAsciiDigit(text.at(i - 1))))
            continue;
        qsizetype j = i + 1;
        while (j < n && text.at(j) == QLatin1Char(' '))
            ++j;
        if (j < n && isAsciiLetter(text.at(j)))
            return true;
        i = j - 1;
    }
    const QByteArray utf8 = text.toUtf8();
    return fnw_can_break(utf8.constData(), size_t(utf8.size()), cjk);
}

QStringList lineBreakSegments(const QString& text, int width, int startColumn, int atEndColumns,
                              const QByteArray& mask, bool cjk)
{
    const QByteArray utf8 = text.toUtf8();
    QByteArray byteMask;
    if (!mask.isEmpty() && mask.size() == text.size()) {
        // The first byte of each character takes the mask byte of its first
        // UTF-16 unit; the library only looks at character starts.
        byteMask = QByteArray(utf8.size(), ' ');
        qsizetype unit = 0;
        for (qsizetype b = 0; b < utf8.size(); ++b) {
            const auto byte = static_cast<unsigned char>(utf8.at(b));
            if (byte >= 0x80 && byte <= 0xBF)
                continue;
            byteMask[b] = mask.at(unit);
            // A four-byte sequence is a surrogate pair in UTF-16.
            unit += byte >= 0xF0 ? 2 : 1;
        }
    }
    QByteArray result(utf8.size(), 'x');
    fnw_u8_width_linebreaks(utf8.constData(), size_t(utf8.size()), width, startColumn,
                            atEndColumns, byteMask.isEmpty() ? nullptr : byteMask.constData(), cjk,
                            result.data());
    return splitAtBreaks(utf8, result);
}

QStringList splitAtBreaks(const QByteArray& utf8, const QByteArray& result)
{
    QStringList segments;
    const qsizetype n = utf8.size();
    qsizetype start = 0;
    while (start < n) {
        qsizetype end = start + 1;
        while (end < n && result.at(end) != '|' && result.at(end) != '!')
            ++end;
        segments.append(QString::fromUtf8(utf8.constData() + start, end - start));
        start = end;
    }
    return segments;
}

void markNoBreak(QByteArray& mask, qsizetype position, qsizetype count)
{
    for (qsizetype i = qMax<qsizetype>(position, 0); i < position + count && i < mask.size(); ++i)
        mask[i] = 'x';
}
