/*
 * Tells apart the characters, numbers and keys of JSON text, and writes a string as a JSON
 * literal. The functions keep no state and build on each other: isJsonNumber asks whether
 * numberLength covers the whole text, and quoteString asks isLoneSurrogate about each surrogate.
 * Digits and spaces are compared by code unit, so the wider Unicode classes of QChar don't count.
 */
#include "frameworks/json/JsonTokens.h"

#include <algorithm>

namespace JsonTokens {

bool isSpace(QChar c)
{
    const char16_t u = c.unicode();
    return u == u' ' || u == u'\t' || u == u'\n' || u == u'\r';
}

bool isDigit(QChar c)
{
    return c.unicode() >= u'0' && c.unicode() <= u'9';
}

// Measures the longest valid prefix, so a caller must compare the length with what it expected:
// "012" gives 1, "1.x" gives 1 and "-" gives 0.
int numberLength(QStringView text, int from)
{
    const int size = int(text.size());
    int at = from;
    if (at < size && text[at] == u'-')
        ++at;
    if (at >= size || !isDigit(text[at]))
        return 0;
    if (text[at] == u'0') {
        ++at;
    } else {
        while (at < size && isDigit(text[at]))
            ++at;
    }
    if (at + 1 < size && text[at] == u'.' && isDigit(text[at + 1])) {
        at += 2;
        while (at < size && isDigit(text[at]))
            ++at;
    }
    if (at < size && (text[at] == u'e' || text[at] == u'E')) {
        // A trial position: at moves past the "e" only once a digit is found, so "1e+" counts as
        // the number 1.
        int exponent = at + 1;
        if (exponent < size && (text[exponent] == u'+' || text[exponent] == u'-'))
            ++exponent;
        if (exponent < size && isDigit(text[exponent])) {
            at = exponent;
            while (at < size && isDigit(text[at]))
                ++at;
        }
    }
    return at - from;
}

bool isJsonNumber(const QString& text)
{
    return !text.isEmpty() && numberLength(text, 0) == text.size();
}

// Refuses leading zeros, so "0" and "10" pass but "01" doesn't. The length has no limit; check it
// before converting the key to int.
bool isIndex(const QString& key)
{
    if (key.isEmpty() || (key.size() > 1 && key.at(0) == u'0'))
        return false;
    for (const QChar c : key) {
        if (!isDigit(c))
            return false;
    }
    return true;
}

bool isLoneSurrogate(const QString& text, qsizetype i)
{
    const QChar c = text.at(i);
    if (c.isHighSurrogate())
        return i + 1 >= text.size() || !text.at(i + 1).isLowSurrogate();
    if (c.isLowSurrogate())
        return i == 0 || !text.at(i - 1).isHighSurrogate();
    return false;
}

bool holdsLoneSurrogate(const QString& text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i).isSurrogate() && isLoneSurrogate(text, i))
            return true;
    }
    return false;
}

QString quoteString(const QString& text)
{
    QString out;
    out.reserve(text.size() + 2);
    out += u'"';
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        const char16_t u = c.unicode();
        if (u >= 32 && u != u'"' && u != u'\\' && !(c.isSurrogate() && isLoneSurrogate(text, i))) {
            out += c;
            continue;
        }
        switch (u) {
        case u'"': out += QStringLiteral("\\\""); break;
        case u'\\': out += QStringLiteral("\\\\"); break;
        case 8: out += QStringLiteral("\\b"); break;
        case 9: out += QStringLiteral("\\t"); break;
        case 10: out += QStringLiteral("\\n"); break;
        case 12: out += QStringLiteral("\\f"); break;
        case 13: out += QStringLiteral("\\r"); break;
        // Pads to the four hex digits JSON requires, so unit 31 is written with 001f.
        default: out += QStringLiteral("\\u") + QString::number(u, 16).rightJustified(4, u'0'); break;
        }
    }
    out += u'"';
    return out;
}

// Unlike isIndex, this accepts leading zeros such as "007".
bool isDigits(const QString& key)
{
    return !key.isEmpty() && std::all_of(key.begin(), key.end(), isDigit);
}

bool reorderedByScripts(const QString& key)
{
    return isDigits(key) || key == QLatin1String("__proto__");
}

// "@title" passes, "@@locale" doesn't.
bool isArbBlockKey(const QString& key)
{
    return key.startsWith(u'@') && !key.startsWith(QLatin1String("@@"));
}

} // namespace JsonTokens
