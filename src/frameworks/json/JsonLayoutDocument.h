#pragma once

#include "model/ConceptParameters.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>
#include <vector>

class TranslationImporterObject;

// The key/value JSON files of the JSON loader modules (lib/json-frameworks.mjs),
// read and written without the script engine. A file reads to the texts
// the modules' script reader delivers, and a save gives the bytes their
// writer gives: the key order, every bit of white space between the tokens
// (kept per line; new members take the layout of their neighbours), the
// spelling of strings and numbers, texts that keep their JSON type, the
// empty values a file holds on purpose, arrays by index.
//
// read() refuses what the modules would report or take differently (a file
// that is no valid JSON, or that the program's JSON check refuses; a top
// level that is no object; nesting deeper than 256) and save() what it does
// not take (the same files, an array index too large to lay out); the
// modules then take the file through their script, so both roads give the
// same texts, errors and saved bytes.
//
// A plain value class; no thread affinity.
class JsonLayoutDocument
{
public:
    // False, leaving the document empty, when the file is refused.
    bool read(const QString& text);

    // The keys of the top-level object in file order and, for each, whether
    // an object or an array is below it (what the modules detect the key
    // format from).
    QStringList rootKeys() const;
    QList<bool> rootCollections() const;
    // Whether every top-level value is a string (the modules that take
    // strings only report anything else).
    bool rootHoldsOnlyStrings() const;

    // Hands every text to importer under its ID in the format ("nested",
    // "flat" or "plain"), in file order. A member whose key holds half of a
    // surrogate pair is kept aside with what is below it: no ID can hold
    // such a key (the project file could not write it), so it is not
    // delivered, one file warning tells how many texts that leaves out,
    // rootKeys() and rootCollections() pass over it, and a save keeps it
    // as the file has it.
    void deliver(const QString& format, const QString& delimiter, TranslationImporterObject* importer) const;

    // The saved file for the IDs and texts of a save in the format, over
    // existing (blank: a new file, laid out with defaultIndent); nullopt
    // where the modules' script must save it.
    static std::optional<QString> save(const QString& existing, const QList<QStringList>& idPaths,
                                       const QStringList& texts, const QString& format, const QString& delimiter,
                                       const QString& defaultIndent);

    // ARB files (arb.mjs): messages at the top level, an "@key" block beside
    // a message holding its description (the project's comment) and its
    // placeholders (the parameters), "@@" attributes of the file. readArb()
    // refuses, besides what read() refuses, a file with a block this road
    // does not take the way the module's script does: a key twice in a
    // block or in its placeholders, a placeholder name or attribute key of
    // digits only or "__proto__", a number too large for a double among the
    // placeholders.
    bool readArb(const QString& text);
    // Hands every message of the file readArb() read to importer, with its
    // comment and parameters, and reports the messages that are no text.
    void deliverArb(TranslationImporterObject* importer) const;

    // Each entry's comment and parameters, for a save of the primary
    // language's file, which writes them into the "@key" blocks.
    struct ArbMetadata
    {
        QStringList comments;
        QList<QList<ConceptParameter>> parameters;
    };
    // The saved ARB file for the IDs and texts (and, when given, metadata)
    // over existing (blank: a new file declaring language); nullopt where
    // the module's script must save it (what readArb() refuses, parameters
    // of names or keys the script would reorder).
    static std::optional<QString> saveArb(const QString& existing, const QList<QStringList>& idPaths,
                                          const QStringList& texts, const ArbMetadata* metadata,
                                          const QString& language);

    // Whether a text the file holds reads as text in the project, which
    // takes its line and paragraph separators (U+2028, U+2029) and U+FDD0,
    // U+FDD1 as line feeds.
    static bool readsAsText(const QString& held, const QString& text);

    // read() of a text that a save made of a file read() or readArb() took
    // by putting new values in place of scalars: such a text is JSON, so
    // the program's JSON check is left out.
    bool readSaved(const QString& text);

    // For a save that writes only edited entries over the file read() or
    // readArb() read: the value node of each ID as deliver() in the format
    // with the delimiter (or deliverArb()) hands it over: -1 where the file
    // holds no value for it, -2 where it holds it more than once or as an
    // object or array. Looks only into the objects on the IDs' ways.
    QList<int> scalarsOf(const QList<QStringList>& ids, const QString& format, const QString& delimiter) const;
    QList<int> arbMessagesOf(const QList<QStringList>& ids) const;
    // What save() and saveArb() write for text where the scalar node
    // stands: a null string where the node keeps its bytes.
    QString savedScalar(int node, const QString& text) const;
    // A scalar node and what goes where it stands (savedScalar()'s).
    struct ScalarChange
    {
        int node = 0;
        QString raw;
    };
    // The document of the text with those scalars replaced, as readSaved()
    // of that text reads it: only the positions behind each change move,
    // so a save of a few edits costs no parse of the file.
    JsonLayoutDocument withScalars(std::vector<ScalarChange> changes) const;
    // The text of withScalars() as pieces of this document's text and of
    // the changes' raws, with changes put in the order of their positions:
    // what a save writes at once, with no copy of the whole text. Valid
    // while both live unchanged.
    QList<QStringView> piecesWithScalars(std::vector<ScalarChange>& changes) const;

    enum class Kind : quint8 { Object, Array, String, Number, Boolean, Null };

    // A range of the text; start -1: none.
    struct Span
    {
        int start = -1;
        int length = 0;
        bool isNull() const { return start < 0; }
    };

    struct Node
    {
        Kind kind = Kind::Null;
        bool escaped = false; // a string or key with a backslash
        int start = 0;        // the value's range in the text
        int end = 0;
        int first = 0;        // the members, in m_members
        int count = 0;
        Span close;           // before the closing bracket of a non-empty object or array
        Span inside;          // inside an empty one
    };

    // A member of an object (key set) or an array.
    struct Member
    {
        Span key; // the raw key, quotes included
        bool keyEscaped = false;
        int value = 0;
        Span lead;
        Span gap;   // from the key's end to the value, the colon included
        Span trail; // after the value, where a comma follows
    };

    const QString& text() const { return m_text; }
    const QList<Node>& nodes() const { return m_nodes; }
    const QList<Member>& members() const { return m_members; }
    int root() const { return m_root; }
    QStringView view(Span span) const { return QStringView(m_text).mid(span.start, span.length); }
    // The text of a string node or a raw key (quotes off, escapes decoded).
    QString decoded(int start, int end, bool escaped) const;
    QString keyOf(const Member& member) const;
    // What a translation shows for a scalar node.
    QString scalarText(const Node& node) const;
    // Whether a member of an object is kept aside (see deliver()).
    bool isKeptAside(const Member& member) const;
    // The warning of a file that has count texts kept aside.
    static QString keptAsideWarning(int count);
    // The 1-based lines of the keys an object of the file gives a second
    // (or later) time, in file order, and the warning deliver() gives at
    // each: JSON.parse reads the last copy, so does deliver(), and a save
    // keeps every copy where it stands.
    QList<int> repeatedKeyLines() const;
    static QString repeatedKeyWarning();
    // The white space before and after the top-level value.
    Span head() const { return m_head; }
    Span tail() const { return m_tail; }
    // The file's indent unit: the white space before its first indented line.
    QString indentUnit() const;

private:
    class Parser;

    // Parses text into the document (head, tail and nodes); false for a
    // file the modules' parser refuses or whose top level is no object.
    bool parse(const QString& text);
    // The plain IDs (keys on the way joined with the delimiter) of the
    // values below the top level, with the keys where each stands: where a
    // save in the plain format writes them, so that a nested file whose
    // project reads its IDs plain keeps its shape. An ID that is also a
    // top-level key or stands in two places is left out.
    QHash<QString, QStringList> nestedPlainIds(const QString& delimiter) const;
    bool takesArbBlocks() const;
    // The scalars at and below a node.
    int scalarCount(int node) const;
    bool takesArbValue(int index, bool placeholders) const;
    void clear();

    QString m_text;
    QList<Node> m_nodes;
    QList<Member> m_members;
    int m_root = -1;
    Span m_head;
    Span m_tail;
};
