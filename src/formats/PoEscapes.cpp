#include "formats/PoEscapes.h"

namespace {

constexpr char16_t markBase = 0xDC00;

bool isMark(QChar c)
{
    return c.unicode() >= markBase && c.unicode() < markBase + 0x80;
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
    for (QChar& c : restored) {
        if (isMark(c))
            c = QChar(char16_t(c.unicode() - markBase));
    }
    return restored;
}

bool containsKept(const QString& text)
{
    for (const QChar c : text) {
        if (isMark(c))
            return true;
    }
    return false;
}

} // namespace PoEscapes
