#pragma once

#include <QChar>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>
#include <utility>

// The scalars of the native YAML reader's subset, read from one line or from
// a block's further lines: what each takes is what the YAML modules' script
// parser reads the same way, and nullopt (or false) leaves the file to that
// parser. The block structure around them is YamlBlockDocument's.
// Plain functions on values; any thread.
namespace YamlScalarReading {

// The header of a block scalar ("|", ">-", "|2+"...).
struct BlockHeader
{
    bool folded = false;
    QChar chomping;      // '-', '+' or none
    int indentation = 0; // the indentation indicator, 0 for none
};
std::optional<BlockHeader> blockHeader(const QString& value);

// What String.prototype.trim takes away besides the blank.
bool isScriptWhitespace(QChar c);
// Characters the YAML parser refuses or reads as other than text, and the
// tab and carriage return.
bool isRefused(const QString& text);
// text without its blanks; nullopt where other whitespace then stands at an end.
std::optional<QString> stripped(const QString& text);
// A value without its blanks, keeping other whitespace after it.
std::optional<QString> strippedValue(const QString& text);
// A plain scalar that reads as its own text.
bool readsAsItself(const QString& plain);
// ... as the plain value of a block map or list, which may also start
// with punctuation ("-1", "<b>").
bool readsAsItselfInBlock(const QString& plain);
// The quoted scalar at from, over further lines too; end receives the
// index after its closing quote.
std::optional<QString> quotedScalar(const QString& text, qsizetype from, qsizetype* end);
// Whether what follows from on its line is nothing or a comment.
bool onlyComment(const QString& text, qsizetype from);
// A one-line scalar followed by nothing or a comment; tagged: it stands
// after "!!str", so a null spelling is its text.
std::optional<QString> inlineScalar(const QString& value, bool tagged = false);
// The items of a one-line flow sequence of scalars ("[a, 'b', ~]").
std::optional<QStringList> flowItems(const QString& value);
// The keys and texts of a one-line flow map of scalars ("{one: x}").
std::optional<QList<std::pair<QString, QString>>> flowPairs(const QString& value);
// A block scalar's text from its further lines; indent is the content's
// column, -1 to take the first line's.
std::optional<QString> blockScalar(const BlockHeader& header, const QList<QStringView>& lines, int indent);

// A key line split at its key's colon.
struct SplitKey
{
    QString key;  // the key as the parser reads it
    QString part; // as written, before the colon
    QString rest; // after the colon
    bool merge = false; // a plain "<<", which merges the map it names
};
std::optional<SplitKey> splitKey(const QString& body);

// A key a script object takes for an array index ("0", "12", not "01").
bool isIndex(const QString& name);

// Anchor and alias names as Rails files spell them.
bool isAnchorName(const QString& name);
// The name of "&name" or "*name" at the start of value and what follows it.
std::optional<std::pair<QString, QString>> splitName(const QString& value);
// The names of a flow list of aliases ("[*a, *b]").
std::optional<QStringList> aliasList(const QString& value);

} // namespace YamlScalarReading
