#pragma once

#include <QString>
#include <QStringView>

class QCollator;
class QLocale;

// Backslash escapes of C string literals: the PO reader and writer and the
// source-reference index rely on escapeCString/unescapeCString being inverse.
QString escapeCString(const QString& text);
QString unescapeCString(const QString& text);

// At most the first 80 characters of text, followed by "..." when it was
// longer (never splitting a surrogate pair): what a message quotes of a line
// or value from a file, which may be megabytes long.
QString excerpt(QStringView text);

// "(TM)", "(R)", "(C)" and "(c)" become the signs U+2122, U+00AE and U+00A9.
QString replaceTrademarkSymbols(const QString& text);

// Natural order: digit runs compare by value, letters ignore case and accents
// first, and case only breaks ties (lower case first). Negative, 0 or positive.
int naturalCompare(const QString& left, const QString& right);
// naturalCompare without the tie-breaks: 0 for names natural order ranks
// equal although they differ ("item1", "Item01"). naturalCompare orders the
// names of one rank by the tie-breaks only, so in a naturally sorted list they
// stand together.
int naturalRankCompare(QStringView left, QStringView right);

// The value of an ASCII hexadecimal digit, -1 for any other character:
// inline, since the file readers call it for every digit of an escape.
inline int hexDigitValue(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    return -1;
}

// The value of the decimal digit run at position (0 when there is none);
// moves position past the run. Values beyond 64 bits wrap.
quint64 parseDigitRun(const QString& text, qsizetype& position);

// The one locale collation of the process: numeric mode (file2 before file10),
// case-sensitive, punctuation counted. Made on first use for the default locale
// of that moment (English in place of the C locale, which knows no numeric
// mode); only read afterwards, so any thread may compare with it. The data
// model's display order and the naturally sorted list items share it; no
// written file's order may depend on it, as it differs between machines.
const QCollator& displayCollator();
// The collation displayCollator holds, for the locale given.
QCollator makeDisplayCollator(const QLocale& locale);

// The text with the line and paragraph separators and the frame markers of a
// Qt text document (U+2028, U+2029, U+FDD0, U+FDD1) turned into "\n"; the
// length stays.
QString normalizeLineBreaks(const QString& text);
