#pragma once

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>

// The YAML files most projects have, read and written without the script
// engine: block maps, also as items of block sequences ("- key: value");
// block sequences and one-line flow sequences and flow maps of scalars;
// plain, single-quoted and double-quoted scalars (with their escapes)
// before nothing or a comment, plain ones with a no-break space or other
// blanks last, all of them also folded over the lines below (quoted ones at
// any indentation), and one-line ones tagged "!!str"; literal and folded
// block scalars, their final line breaks clipped, stripped or kept, lines
// of blanks in literal ones included; comment and
// blank lines anywhere; a "---" first line;
// anchors on collections and texts, aliases to them and merge keys
// ("<<: *defaults", several in one map, "<<: [*a, *b]"), resolved as the
// modules' parser resolves them.
// read() refuses everything else (other tags, sequences inside sequences,
// an item's map starting below its dash, tabs, carriage returns, keys
// given twice unless LastWins is asked for, non-printable characters, more
// entries from aliases than the alias bound allows), and
// the YAML modules then take the file through their
// script reader, so both roads give the same texts and the same saved
// bytes: a file in this subset reads here exactly as the modules' script
// parser reads it and saves as their writer saves it.
//
// A plain value class; no thread affinity.
class YamlBlockDocument
{
public:
    // An entry names the collection it stands in and its own key there,
    // which pathOf() makes its path of; its spellings are pieces of text(),
    // which keyPart(), rest(), cont() and leading() give from its line. A
    // large file's entries so hold their keys and texts beside the one copy
    // of the file, not a copy of each line's pieces or a path each.
    struct Entry
    {
        int parent = -1;     // the entry whose collection holds it; -1 for the top level
        QString key;         // its key in that collection ("0", "1"... for items)
        int depth = 0;       // the number of keys of its path
        QString text;        // the scalar ("" for null)
        int keyLength = 0;   // keyPart(): the line's characters from col on
        int restLength = 0;  // rest(): the line's last characters
        int contLines = 0;   // cont(): the lines after the entry's
        int leadingLines = 0; // leading(): the lines before it
        int col = 0;
        bool nested = false;   // a map or a sequence is below it
        bool sequence = false; // that collection is a sequence
        bool flow = false;     // ... written in flow style on the entry's line (a list or a map)
        bool item = false;     // a block sequence item
        bool inFlow = false;   // an item of a flow collection, which has no line of its own
        bool open = false;     // the value is nothing (an anchor aside), so a collection may follow
        bool copied = false;   // resolved from an alias or a merge key: no line of its own
        int line = -1;         // the 0-based line of the text where it starts; -1 without a line of its own
        int aliasOf = -1;      // the entry an alias as its value names
    };

    // What read() does with a key a map gives twice. Ruby reads such a file
    // with the last value in the first key's place, and so do the modules'
    // script reader and read() with LastWins: find() then gives the last
    // occurrence, the one an edit in place writes to, while entries() still
    // holds the earlier ones. YamlWholeFileWriter rewrites such a file
    // whole, so it takes no document read that way.
    enum class KeysGivenTwice { Decline, LastWins };

    // False, leaving the document empty, when text is outside the subset.
    // The document keeps (shares) text, which its entries' spellings are
    // pieces of.
    bool read(const QString& text, KeysGivenTwice keysGivenTwice = KeysGivenTwice::Decline);
    // The text the last read() took; empty after one that declined.
    const QString& text() const { return m_text; }
    // An entry's key as written, before the colon (empty for an item); what
    // follows the colon or the dash; the further lines of a text over lines;
    // the comment and blank lines before the entry. Empty for an entry
    // without a line of its own.
    QStringView keyPart(const Entry& entry) const;
    QStringView rest(const Entry& entry) const;
    QList<QStringView> cont(const Entry& entry) const;
    QList<QStringView> leading(const Entry& entry) const;
    // The 1-based line of the key given twice that the modules' script
    // reader warns about (the first whose value ends), 0 for none.
    int keyGivenTwiceLine() const { return m_keyGivenTwice.line + 1; }
    // Whether a map of the file gives a key of its own twice (LastWins).
    bool repeatsKeys() const { return m_keyRepeated; }
    // What put the text of the last read() that returned false outside the
    // subset, in a few words; empty after one that returned true.
    const QString& declineReason() const { return m_declineReason; }

    // The alias bound. Past aliasFreeEntries() entries, aliases and merge
    // keys may add at most as many entries as the file itself writes out,
    // the ratio YAML libraries hold against alias bombs: six levels of nine
    // aliases in 713 characters would otherwise copy 600,000 texts, and a
    // 256 KB fan of one small map hundreds of thousands. read() counts as
    // it goes (the entries written so far against those copied so far, the
    // copies a key of the map's own replaces again included) and declines
    // once the copies pass. The modules' script reader refuses a file whose
    // entries pass entryLimit(text) with the file's error; expansionLine()
    // gives that verdict where read() can tell it, before any script read. A document read() took never holds more entries
    // than entryLimit() of its text.
    static constexpr qsizetype aliasFreeEntries() { return 10000; }
    // Twice the most entries text can write out itself (a line holds an
    // item, its key and a flow collection's first item, the collection one
    // more for each comma), or aliasFreeEntries() where that is more.
    static qsizetype entryLimit(const QString& text);
    // After a read() that declined at the alias bound: the 1-based line of
    // the alias through which the file's entries pass entryLimit(text), so
    // the file is refused as the modules' script reader refuses it, without
    // its read there; 0 where that reader is left to settle the file. Past
    // the bound read() copies nothing more but counts what the rest of the
    // file's aliases would copy; a merge key, an anchor or a key given twice
    // there leaves the verdict to the script reader.
    int expansionLine() const { return m_expansionLine; }

    const QList<Entry>& entries() const { return m_entries; }
    // The keys from the top down to an entry; of index -1, none.
    QStringList pathOf(const Entry& entry) const;
    QStringList pathOf(int index) const;
    // The top-level keys in file order.
    QStringList rootKeys() const;
    // The keys directly below path, in the order the modules' parser gives
    // them: the file's, but a map that merge keys or an alias made lists
    // its index-like keys first, as a script object does.
    QStringList childKeys(const QStringList& path) const;
    // The indexes of the texts (the entries nothing is nested below) in
    // that order.
    QList<int> leaves() const;
    // The index of the entry at path, or -1.
    int find(const QStringList& path) const;
    // The entries the merge keys of the map at path name, in the order
    // they merge: the first holding a key gives it.
    QList<int> mergeSources(const QStringList& path) const;
    // The indentation of nested collections (0 where the file shows none)
    // and whether sequences stand at their key's column.
    int indent() const { return m_indent; }
    bool indentlessSequences() const { return m_indentlessSequences; }

    // The lines up to a first "---" (none without one), the comment and
    // blank lines after the last entry, and whether the text ends in a line
    // feed: what a whole-file write keeps around the entries.
    const QStringList& header() const { return m_header; }
    const QStringList& trailer() const { return m_trailer; }
    bool finalNewline() const { return m_finalNewline; }

    // The ID path of the keys down to a text, in a format ("nested", "flat",
    // "plain").
    static QStringList idPathOf(const QStringList& keys, const QString& format);

private:
    // An entry's place: the entry of its collection (-1 for the top level)
    // and its key there.
    struct Link
    {
        int parent = -1;
        QString key;
        friend bool operator==(const Link& a, const Link& b) { return a.parent == b.parent && a.key == b.key; }
        friend size_t qHash(const Link& link, size_t seed = 0) noexcept { return qHashMulti(seed, link.parent, link.key); }
    };

    // The entry that stands at key in the collection of parent, or -1.
    int childOf(int parent, const QString& key) const;
    int depthOf(int index) const;
    // childKeys() of the collection of an entry (-1: the top level).
    QStringList childKeysOf(int index) const;
    bool add(Entry entry);
    // Counts copies an alias would make once past the bound, and notes the
    // line that crossed it.
    void countCopies(qsizetype copies);
    // Adds a copy of what stands at source (a collection or a text) at key
    // below parent; false where that map gives the key twice.
    bool copyTree(int source, int parent, const QString& key);
    // Drops what a merge key put at an entry's place, and what stands below
    // it, before a key of the map's own takes its place.
    void dropCopied(int index);
    void collectLeaves(int parent, QList<int>* result) const;
    // The keys of those entries.
    QStringList keysOf(const QList<int>& children) const;
    // The entries a copy of what stands at index would add (itself included).
    qsizetype subtreeSize(int index);

    QString m_text;
    QList<qsizetype> m_lineStarts;
    QList<Entry> m_entries;
    QHash<Link, int> m_byLink; // what stands at each place now
    QHash<int, QList<int>> m_children; // below an entry (-1: the top), the first entry of each key
    QHash<QString, int> m_anchors;
    QHash<int, QList<int>> m_mergeSources; // by the entry of the map (-1: the top)
    qsizetype m_copiedEntries = 0; // entries made by aliases and merge keys
    // Past the alias bound: the copies counted, not made, and what counts.
    bool m_counting = false;
    qsizetype m_countedCopies = 0;
    qsizetype m_mergeKeys = 0; // places of m_byLink that the script reader does not count
    qsizetype m_limit = 0;
    QHash<int, qsizetype> m_subtreeSizes;
    int m_readingLine = 0;
    int m_expansionLine = 0;
    QSet<int> m_objectOrdered; // the entries of maps whose keys come in a script object's order
    QStringList m_header;
    QStringList m_trailer;
    QString m_declineReason;
    const char* m_addFailure = nullptr;
    bool m_lastWins = false;
    // The key given twice the script reader names: the first its parser
    // stores, which is the first in the file unless another lies in the
    // value below it, as long as that value is still open.
    struct KeyGivenTwice
    {
        int line = -1;
        int col = 0;
        bool open = false;
    };
    KeyGivenTwice m_keyGivenTwice;
    bool m_keyRepeated = false; // a key of a map's own given twice
    int m_indent = 0;
    bool m_indentlessSequences = false;
    bool m_finalNewline = true;
};
