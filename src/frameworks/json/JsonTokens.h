#pragma once

#include <QChar>
#include <QString>
#include <QStringView>

// The tokens of the JSON the loader modules read and write (lib/json.mjs),
// shared by the reader and the savers of JsonLayoutDocument.
namespace JsonTokens {

// Deeper files go to the script, which reads them as it always did.
constexpr int s_maxDepth = 256;
// An array index beyond this is laid out by the script (it writes every
// item up to the index).
constexpr int s_maxIndex = 100000;

bool isSpace(QChar c);
bool isDigit(QChar c);
// The length of the JSON number at from (the modules' number pattern), 0
// for none.
int numberLength(QStringView text, int from);
bool isJsonNumber(const QString& text);
bool isIndex(const QString& key);
// Whether the UTF-16 unit at i is half of a surrogate pair without its other half.
bool isLoneSurrogate(const QString& text, qsizetype i);
bool holdsLoneSurrogate(const QString& text);
// quoteString of lib/json.mjs: only the escapes JSON needs, and a lone
// surrogate as its escape, since no Unicode encoding can hold it raw and
// JSON readers take "\\uDFAA" (as the file had it) back.
QString quoteString(const QString& text);
bool isDigits(const QString& key);
// A key the script engine would not keep in its place in an object: digits
// come first there, "__proto__" is no key at all.
bool reorderedByScripts(const QString& key);
bool isArbBlockKey(const QString& key);

} // namespace JsonTokens
