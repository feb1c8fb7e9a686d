#pragma once

#include "model/VerbaWarning.h"
#include "project/TranslationBuffer.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class IFileReadRecord;
struct FileStat;

// Reads packed entries (TranslationFileStore::pack) one at a time, without
// building their list: a merge takes each entry once, and most entries of a
// project's languages name an ID that the merge has found already, whose
// path is then not read at all. The packed bytes, the parameters and the
// package must outlive the reader.
class PackedEntryReader
{
public:
    // Without withNotes the description, comment and parameters are skipped
    // and their flags read false.
    PackedEntryReader(const QByteArray& packed, const QList<QList<ConceptParameter>>& parameters,
                      const QString& package, bool withNotes);

    qsizetype count() const { return m_count; }
    // Reads the next entry, all but its ID path; false at the end.
    bool next();
    // The entry next read. Its idPath is the entry's only with withPath,
    // which reads it (once for the plural forms that follow their message).
    const TranslationBuffer::Entry& entry(bool withPath);
    // The number of segments of the entry's ID path, read or not.
    qsizetype segmentCount() const { return m_segments; }

private:
    const char* m_data = nullptr;
    const char* m_end = nullptr;
    const QList<QList<ConceptParameter>>& m_parameters;
    int m_parameterIndex = 0;
    bool m_withNotes = false;
    qsizetype m_count = 0;
    qsizetype m_segments = 0;
    // The packed bytes of the entry's path, and of the path last read.
    QByteArrayView m_path;
    QByteArrayView m_pathRead;
    bool m_pathKnown = false;
    // File names and plural forms repeat: the bytes of the ones in entry.
    QByteArrayView m_fileName;
    QByteArrayView m_pluralForm;
    bool m_namesKnown = false;
    TranslationBuffer::Entry m_entry;
};

// What the project last took from each of its translation files, so that work
// on a file whose bytes did not change since can reuse it instead of parsing
// the file again. One record per file (its stamp: size, times and content
// hash of the bytes that were read) and one per translation URL (everything its
// last successful read delivered into the translation buffer, over which
// files, under which inputs). A URL whose read failed has no record and is
// always read again.
//
// A record is only ever reused whole: when any file of the URL, the list of
// its files or the inputs differ, the URL is read again and its record
// replaced. The controller owns one store per project; it holds no pointer
// into the project. GUI thread only.
class TranslationFileStore
{
public:
    // The state of one file on disk.
    struct FileStamp
    {
        qint64 size = -1;
        qint64 modifiedMs = -1;
        QByteArray hash;
        // Changed within the file system's time resolution of the stamping: a
        // second write of the same size in that moment keeps size and time,
        // so only the hash can tell.
        bool recent = false;
        // The file's status-change time, which no tool can set: any write
        // since the stamp moves it, one that kept size and modification time
        // too. -1 where the file system keeps none that a rewrite is sure to
        // move (FileStat::changeTimeFollowsWrites); changeRecent as recent,
        // and true without one.
        qint64 changedMs = -1;
        bool changeRecent = true;
        // What the loader kept of these bytes for a save (null when it kept
        // nothing); shared, so copies of the stamp cost nothing.
        std::shared_ptr<const IFileReadRecord> readRecord;
    };

    // Everything one read of a URL delivered, in the order it came.
    struct UrlRead
    {
        // The project settings the loaders read the files with.
        QString inputs;
        QStringList files;
        // The entries and source entries, packed: a list of entries weighs
        // several times the text it carries, and the store holds every
        // entry of the project for as long as it is open.
        QByteArray entries;
        QByteArray sourceEntries;
        // The parameters of the entries that have them, in entry order.
        QList<QList<ConceptParameter>> parameters;
        QList<QList<ConceptParameter>> sourceParameters;
        QList<VerbaWarning> warnings;
        // The first line of a blank-ID entry in each file, by file name: the
        // packed entries carry no lines, and the note that sets such entries
        // aside names it.
        QHash<QString, int> blankIdLines;
        // The format variant the loaders reported (empty when none did).
        QString fileFormat;
        QString proposedSourceLanguage;
        // The buffer's source language after the read (the one before is
        // part of the inputs: the read drops source texts of other languages).
        QString sourceLanguageAfter;
        // Whether the checks before a merge found every ID of this read
        // sound and none blank. They depend on the IDs and the inputs alone,
        // so the same read given again needs them no more.
        bool idsChecked = false;
    };

    TranslationFileStore();
    ~TranslationFileStore();

    // Reads the file's size and times and hashes its content; size -1 for a
    // path that is no regular file or whose bytes could not be read.
    static FileStamp stampFile(const QString& path);
    // The stamp of bytes read with digest (FileStat::digest) after stat was
    // taken: what a loader parsed, when it read the file before it was
    // stamped. Size -1 without a digest.
    static FileStamp stampOfRead(const FileStat& stat, const QByteArray& digest);
    // Whether the file on disk holds the stamped bytes. The three answer by
    // one rule: equal size, and then equal modification and status-change
    // times where those vouch for the bytes (a file system that moves the
    // status-change time on every write, both times stamped long enough
    // after the file's last change); anywhere else an equal content hash.
    // isUnchanged serves reuse of reads, hasStampedBytes and
    // keepsStampedBytes saves that stand on what a read kept.
    static bool isUnchanged(const QString& path, const FileStamp& stamp);
    static bool hasStampedBytes(const QString& path, const FileStamp& stamp);
    static bool keepsStampedBytes(const QString& path, const FileStamp& stamp);
    // The same rule for a check that must tell a file it cannot read from a
    // changed one: readError is the system's reason (and the result false)
    // when the file had to be read and could not be opened or read; empty
    // otherwise.
    static bool checkStampedBytes(const QString& path, const FileStamp& stamp, QString& readError);

    // The packed form of entries, and the entries back (their package is
    // the URL's, not stored). exact, when given, tells whether unpacking
    // gives every text back as it was: a lone surrogate does not survive.
    static QByteArray pack(const QList<TranslationBuffer::Entry>& entries, QList<QList<ConceptParameter>>& parameters,
                           bool* exact = nullptr);
    static QList<TranslationBuffer::Entry> unpack(const QByteArray& packed,
                                                  const QList<QList<ConceptParameter>>& parameters,
                                                  const QString& package);
    // The idPath of every packed entry, in order; consecutive equal paths
    // share one list.
    static QList<QStringList> unpackIdPaths(const QByteArray& packed);
    // The packed bytes of every entry's idPath, in order, without reading
    // a string: equal bytes are an equal path, so reads of the languages
    // can be compared without building their paths. The views point into
    // packed.
    static std::vector<QByteArrayView> idPathBytes(const QByteArray& packed);
    // The idPath whose packed bytes idPathBytes gave.
    static QStringList idPathOf(QByteArrayView bytes);
    // Whether idPathOf(bytes) == path, without building the list.
    static bool idPathIs(QByteArrayView bytes, const QStringList& path);

    // The URL's last read when it can stand for reading the files again now:
    // the same inputs, the same files, each unchanged. Null otherwise. Valid
    // until the next store or forget.
    const UrlRead* reusableRead(const QString& urlPath, const QString& inputs, const QStringList& files) const;
    // stamps run in parallel with read.files, taken before the files were
    // read: a change while reading shows as a change next time.
    void store(const QString& urlPath, UrlRead read, const QList<FileStamp>& stamps);
    void forget(const QString& urlPath);
    // Notes that the checks found the IDs of the URL's read sound, when the
    // stored read is still the one with these packed entries.
    void markIdsChecked(const QString& urlPath, const QByteArray& entries);
    void clear();
    int urlCount() const { return int(m_reads.size()); }
    // Null for a URL without a stored read. Valid until the next store or
    // forget.
    const UrlRead* storedRead(const QString& urlPath) const;
    // Null for a file no stored read covers.
    const FileStamp* fileStamp(const QString& path) const;

private:
    static bool holdsStampedBytes(const QString& path, const FileStamp& stamp, QString* readError = nullptr);

    QHash<QString, UrlRead> m_reads;
    QHash<QString, FileStamp> m_files;
};
