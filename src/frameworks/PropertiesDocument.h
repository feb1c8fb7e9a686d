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
// blank lines before an entry with it, and each entry's separator.
//
// A plain value class; no thread affinity. A copy shares the text it read.
class PropertiesDocument
{
public:
    struct Entry
    {
        QString key;
        QString value;
        int line = 0;         // 1-based, of its first physical line
        int firstLine = 0;    // the index of its first physical line
        int lineCount = 0;    // its physical lines
        int leadingCount = 0; // the comment and blank lines right before it
        QStringView prefix;   // its indent and key as written
        QStringView separator; // the blanks and "=" or ":" between key and value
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

    // Whether a key is blank, or only dots and blanks: the program sets its
    // entry aside when it reads the file, and a save writes it as it stands.
    static bool isSetAsideKey(const QString& key);

    // The file saved with the texts of keys (the IDs joined with "."), in
    // that order, for an encoding ("UTF-8" or "ISO-8859-1"); nullopt where
    // the module's script decides: a file with errors (its save refuses to
    // overwrite it) or one that holds no key.
    std::optional<QString> save(const QString& existing, const QStringList& keys, const QStringList& texts,
                                const QString& encoding) const;

private:
    // The views of the entries and lines point into these.
    QString m_text;
    QList<QString> m_joined; // the logical lines that continue
    QList<QStringView> m_lines;
    QList<Entry> m_entries;
    QHash<QString, int> m_byKey;
    QList<ReadError> m_errors;
    int m_trailerFrom = 0;
    bool m_finalNewline = true;
};
