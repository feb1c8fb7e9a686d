#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>

// A Java .properties file read and written without the script engine, by
// the rules of java.util.Properties (load and store) exactly as the
// .properties module's script reads and writes it: logical lines with their
// continuations, the key ending at the first unescaped "=", ":" or blank,
// the escapes \t \n \r \f and \uXXXX (either case) and any other \x as x, a
// later entry of a key replacing an earlier one, a malformed \u escape
// recorded as an error and its entry skipped. The file's text arrives
// decoded; encoding only decides what a save must escape.
//
// A save keeps each unchanged entry's lines as they were, the comment and
// blank lines before an entry with it, each entry's separator and the
// file's line ends (a file of CR-only line ends keeps them). The earlier
// lines of a key given twice stay where they are while the key is written:
// Java reads the last, and dropping the others would change the file for
// nobody's edit. A file written in ASCII whose other characters are all
// \uXXXX escapes gets escapes for what a save writes, also in UTF-8.
//
// A plain value class; no thread affinity. A copy shares the text it read.
class PropertiesDocument
{
public:
    struct Entry
    {
        // Pieces of text(), or of the document's own decoding where the file
        // escapes: a large file's entries then hold no copy of each key and
        // value.
        QStringView key;
        QStringView value;
        int line = 0;         // 1-based, of its first physical line
        int firstLine = 0;    // the index of its first physical line
        int lineCount = 0;    // its physical lines
        int leadingCount = 0; // the comment and blank lines right before it
        QStringView prefix;   // its indent and key as written
        QStringView separator; // the blanks and "=" or ":" between key and value
        // The earlier entries of keys given again that stand between this
        // entry and the one before it: a range of superseded().
        int supersededFrom = 0;
        int supersededCount = 0;
    };

    // One entry of an edited save: the key's new text, or none where the
    // project no longer writes the key.
    struct Edit
    {
        QString key;
        std::optional<QString> text;
    };

    struct ReadError
    {
        QString message;
        int line = 0;
    };

    void read(const QString& text);

    // The entries that stay (the last of each key), in file order.
    const QList<Entry>& entries() const { return m_entries; }
    const QList<ReadError>& errors() const { return m_errors; }
    // The earlier entries of keys given again, in file order.
    const QList<Entry>& superseded() const { return m_superseded; }
    // The 1-based lines of the entries that give a key again.
    const QList<int>& repeatedKeyLines() const { return m_repeatedKeyLines; }
    // The text read.
    const QString& text() const { return m_text; }
    // The load's notice at each of repeatedKeyLines(), not translated (the
    // module's script gives the same).
    static QString repeatedKeyWarning();

    // Whether a key is blank, or only dots and blanks: the program sets its
    // entry aside when it reads the file, and a save writes it as it stands.
    static bool isSetAsideKey(QStringView key);

    // The file saved with the texts of keys (the IDs joined with "."), in
    // that order, for an encoding ("UTF-8" or "ISO-8859-1"); nullopt where
    // the module's script decides: a file with errors (its save refuses to
    // overwrite it) or one that holds no key.
    std::optional<QString> save(const QString& existing, const QStringList& keys, const QStringList& texts,
                                const QString& encoding) const;
    // The text read with only the edited entries changed, as save() writes
    // them: an entry whose key is given a text other than its value is
    // written anew in its place; one whose key is given none goes with the
    // comment lines before it and the earlier entries of its key, unless
    // its value is empty (a save keeps such an entry). Every other
    // character is copied. The text read when nothing changes; nullopt
    // where save() must decide: a key the file lacks is given a text, or
    // save() would give nullopt.
    std::optional<QString> saveEdited(const QList<Edit>& edits, const QString& encoding) const;
    // saveEdited() as the ranges of text() it replaces, in order and apart
    // (none where the file holds every edit as it is): a save writes them
    // between the bytes it copies, with no copy of the whole text.
    struct Replacement
    {
        qsizetype from = 0;
        qsizetype to = 0;
        QString text;
    };
    std::optional<QList<Replacement>> editedRanges(const QList<Edit>& edits, const QString& encoding) const;
    // The pieces of text and of the replacements' texts that make the text
    // with the replacements made; valid while both live unchanged.
    static QList<QStringView> piecesOf(const QString& text, const QList<Replacement>& replacements);

private:
    // How a save spells what it writes, by the file read and the encoding.
    struct Style
    {
        bool utf8 = false;       // the encoding holds every character
        bool raw = false;        // non-ASCII written as it is (else escaped)
        bool rawLatin1 = false;  // U+0080-U+00FF written as they are
        QString separator;       // for an entry written without one
    };
    Style styleFor(const QString& encoding) const;
    // The line of an entry of the file given a new text.
    QString entryLine(const Entry& old, QStringView key, QStringView text, const Style& style) const;
    qsizetype lineStart(int line) const;
    qsizetype lineEnd(int line) const;


    // The views of the entries and lines point into these.
    QString m_text;
    QList<QString> m_joined; // the logical lines that continue
    QList<QString> m_decoded; // the keys and values that the file escapes
    QList<QStringView> m_lines;
    QList<Entry> m_entries;
    QHash<QStringView, int> m_byKey;
    QList<ReadError> m_errors;
    QList<Entry> m_superseded;
    QList<int> m_repeatedKeyLines;
    int m_trailerFrom = 0;
    bool m_finalNewline = true;
    bool m_crOnly = false;         // every line ends in a lone CR
    bool m_hasNonAscii = false;    // the text holds a character above ASCII
    bool m_readsAsUtf8 = false;    // read as Latin-1, its bytes are UTF-8
    bool m_escapedNonAscii = false; // a key or value holds one through an escape
};
