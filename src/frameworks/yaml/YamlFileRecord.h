#pragma once

#include "frameworks/yaml/YamlBlockDocument.h"

#include <QFuture>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <memory>
#include <optional>

// What the YAML modules' native reader made of one file, kept so that a save
// can write the texts that changed into the file's own lines: the text (LF,
// the file's traits taken off) and its read, which knows each entry's line
// and style.
//
// edited() changes only the lines of the changed entries: an edited text is
// spelled in its entry's style (plain, quoted, literal or folded with its
// chomping, indentation and line width; an item of a flow collection in
// its place on the collection's line), or the nearest one that holds it. A
// plain value Ruby reads as a boolean, number or symbol stays plain where
// the new text reads as the same kind; U+2028 and U+2029, which Ruby takes
// for line breaks, only ever stand escaped in double quotes. Of a key given
// twice in a map the last is edited, which is the one Ruby reads. A
// new ID goes after its siblings, spelled as the last of them; a removed ID
// loses its lines only. A text that reaches a map through an alias or a
// merge key gets a key of its own in that map ("k: *a" becomes a map merging
// *a), so the anchor and its other users stay. Where none of this applies
// (below), edited() gives nothing and the caller rewrites the whole file.
//
// The read is shared, never changed; a record is a value that may be copied.
// GUI thread only (the read is made on first use, or on the pool for the
// record edited() gives of texts written in place).
class YamlFileRecord
{
public:
    // document: the read of text, or null to read it when first needed.
    // rails: the top level holds the locale; format: the key format the
    // file's IDs were delivered in ("nested", "flat", "plain").
    YamlFileRecord(const QString& text, bool rails, const QString& format,
                   std::shared_ptr<const YamlBlockDocument> document = nullptr);

    const QString& text() const { return m_text; }
    bool rails() const { return m_rails; }
    const QString& format() const { return m_format; }
    // Null where the native reader declines the text.
    const YamlBlockDocument* document() const;

    // One ID's new text, or its removal.
    struct Change
    {
        QStringList idPath;
        QString text;
        bool removed = false;
    };
    // The record of the text with the changes made, read again and checked
    // to hold them; null where a change needs the whole rewrite: an ID that
    // two keys of the file spell, a text in or below an anchored node (its
    // aliases would change with it), an item of a list added or removed, a
    // removed key given twice in its map, a new ID below a text, a list or a
    // flow map, a text reached through an alias or merge key below the key
    // that resolves it, a removed key of a map with a merge key or the last
    // key of its map, Rails plural forms the modules' writer reshapes.
    std::shared_ptr<YamlFileRecord> edited(const QList<Change>& changes) const;

    // Every text's ID and text, in the order the module delivers them.
    QList<Change> texts() const;

    // For a record that edited() of before gave: its text as pieces of
    // before's text (the lines it copied) and of its own (the lines it
    // wrote), in order; valid while both live unchanged. Empty for any other
    // record.
    QList<QStringView> piecesOver(const YamlFileRecord& before) const;

private:
    friend class YamlInPlaceWriter;

    // The keys below the top ("" where the top level is no one-locale map
    // in a Rails file).
    std::optional<QStringList> base() const;
    // The entry of the text at idPath: -1 where the file holds none,
    // nullopt where more than one key spells it.
    std::optional<int> findText(const QStringList& base, const QStringList& idPath) const;

    // Reads the text on the pool; the first use of the read waits for it.
    void readOnThePool();

    // A run of the text of an edited record: from the text it was made of
    // at oldStart, or its own where oldStart is -1.
    struct Run
    {
        qsizetype start = 0;
        qsizetype length = 0;
        qsizetype oldStart = -1;
    };

    QString m_text;
    QList<Run> m_runs;
    const YamlFileRecord* m_editedFrom = nullptr;
    bool m_rails = false;
    QString m_format;
    mutable std::shared_ptr<const YamlBlockDocument> m_document;
    mutable QFuture<std::shared_ptr<const YamlBlockDocument>> m_reading;
    mutable bool m_read = false;
};
