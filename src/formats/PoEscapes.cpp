#include "formats/PoEscapes.h"

namespace {

constexpr char16_t markBase = 0xDC00;

// A low surrogate of the range that follows no high surrogate: the second
// half of a real character (U+E5C24 is D957 DC24) is no mark.
bool isMarkAt(const QString& text, qsizetype i)
{
    const char16_t c = text.at(i).unicode();
    return c >= markBase && c < markBase + 0x80 && (i == 0 || !text.at(i - 1).isHighSurrogate());
}

} // namespace

namespace PoEscapes {

QString keep(const QString& escape)
{
    QString marks;
    marks.reserve(escape.size());
    for (const QChar c : escape)
        marks += QChar(char16_t(markBase + (c.unicode() & 0x7F)));
    return marks;
}

QString restore(const QString& text)
{
    if (!containsKept(text))
        return text;
    QString restored = text;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (isMarkAt(text, i))
            restored[i] = QChar(char16_t(text.at(i).unicode() - markBase));
    }
    return restored;
}

bool containsKept(const QString& text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (isMarkAt(text, i))
            return true;
    }
    return false;
}

} // namespace PoEscapes
