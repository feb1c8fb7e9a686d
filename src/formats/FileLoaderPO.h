#pragma once

#include "core/FileStat.h"
#include "formats/PoCatalog.h"
#include "formats/PoEntry.h"
#include "model/FrameworkInfo.h"
#include "model/IFileLoader.h"
#include "model/Project.h"
#include "model/VerbaWarning.h"

#include <QCoreApplication>
#include <QFuture>
#include <QHash>
#include <QList>
#include <QSemaphore>
#include <QString>
#include <QStringList>

#include <exception>
#include <functional>
#include <memory>

struct TranslationFileEntry;

// The built-in loader of the framework "gettext": PO files and their POT
// templates, one per language. Its framework definition is a program text
// evaluated once by the constructor; every inspection, load and save reads
// the file afresh into a catalog of its own, so nothing survives a call but
// the catalogs a prefetch parsed ahead, each used by one load of its file,
// and the read record and read stat of the last load, until they are taken.
// The destructor waits for the pool to free what loads handed it, without a
// beat of the work pulse.
//
// In a gettext project the msgid is both the translation ID and the source
// text, and the "fuzzy" flag is the translation's source-changed mark.
// Loading and saving throw the errors of PoParser and PoWriter; texts the
// file's charset cannot hold make the save switch the file to UTF-8 and
// report an EncodingChangedWarning instead of failing. Called on one thread
// (the GUI thread); only the prefetch's parses run on the global pool.
class FileLoaderPO : public IFileLoader
{
    Q_DECLARE_TR_FUNCTIONS(FileLoaderPO)

public:
    // Throws Error "Unknown framework '<name>'" (no file, line -1) for any name
    // but exactly "gettext".
    explicit FileLoaderPO(const QString& frameworkName);
    ~FileLoaderPO() override;

    IFrameworkInfo* frameworkInfo() override;
    // Entries of the file that the project does not hold stay as they are.
    bool keepsSetAsideEntries() const override { return true; }
    // False, with the outputs untouched, for a file the reader refuses. The
    // encoding is not used: the file's header names its charset.
    bool inspectTranslationFile(const QString& path, const QString& encoding, QString& sourceLanguage,
                                QString& targetLanguage, QString& format, bool& idsArePlainText) override;
    // The reader's error ("file:line: text") that refused the last file.
    QString inspectRefusal() const override { return m_inspectRefusal; }
    // importer must be a TranslationImporterObject. Bytes the charset cannot
    // decode become a warning on the importer; the encoding is not used.
    void loadTranslationFile(const QString& path, const QString& formatName, QObject* importer,
                             const QString& encoding) override;
    // Parses the files ahead on the global pool, one at a time once a load
    // has asked for one, so that placing one file's entries overlaps reading
    // the next. A parse already started for one of the paths carries on; the
    // others are dropped.
    void prefetchTranslationFiles(const QStringList& paths, int atOnce) override;
    void endPrefetch() override;
    void waitForFreedReads() override;
    bool takeReadStat(const QString& path, FileStat& stat, QByteArray& digest) override;
    // Merges the language's texts into the existing file (or a new one) and
    // writes it back; errorReporter may be null, then notices are dropped.
    void saveTranslationFile(const QSharedPointer<Project>& project, const QString& language, FolderNode* node,
                             IErrorReporter* errorReporter) override;
    // The record of the last load, or of the last save when it wrote only
    // the changed entries: a digest of its catalog's messages, kept only when
    // writing the catalog back unchanged gives the file's bytes.
    std::shared_ptr<const IFileReadRecord> takeFileReadRecord(const QString& path) override;
    // Leaves the file alone, without reading it, when merging the language's
    // texts would change no message of the recorded catalog. When it changes
    // only texts and fuzzy flags of a UTF-8 file's messages, writes those
    // entries again and copies every other byte; otherwise
    // saveTranslationFile.
    void saveTranslationFileAsRead(const QSharedPointer<Project>& project, const QString& language, FolderNode* node,
                                   IErrorReporter* errorReporter, const IFileReadRecord& record) override;
    // The same, building and comparing only the messages of the edited IDs
    // (and of the IDs that share a message with them) when node holds only
    // IDs; otherwise saveTranslationFileAsRead.
    void saveEditedIdsAsRead(const QSharedPointer<Project>& project, const QString& language, FolderNode* node,
                             IErrorReporter* errorReporter, const IFileReadRecord& record,
                             const QSet<const ConceptNode*>& editedIds) override;

    // One message as the project's texts give it: what an entry of it holds
    // that a merge sets.
    struct BuiltMessage
    {
        QString msgid;
        // Null for a singular message, and for one without context.
        QString msgidPlural;
        QString msgctxt;
        QStringList msgstrs;
        bool fuzzy = false;
        // The ID of the group's first text; its comment is the entry's
        // extracted comment in a file written whole.
        const ConceptNode* concept = nullptr;

        bool isPlural() const { return !msgidPlural.isNull(); }
        PoEntry toEntry() const;
    };
    // One message per (msgid, msgid_plural, msgctxt), standing where the
    // group's first text stands, each text at the index of its plural form
    // ("" 0, "plural" 1, "plural N" N) and "" in forms no text fills. The
    // "fuzzy" flag comes from the group's first text.
    QList<BuiltMessage> buildMessages(const QList<TranslationFileEntry>& entries) const;
    // The messages as catalog entries.
    QList<PoEntry> buildEntries(const QList<TranslationFileEntry>& entries) const;

private:
    Q_DISABLE_COPY_MOVE(FileLoaderPO)

    // Merges built into catalog: an entry's texts and fuzzy flag where they
    // differ, a missing one revived from its obsolete block or appended.
    // Throws VerbaError code 9 ("file:line: ...") where a text would define a
    // message a second time in the other plural shape.
    void mergeEntries(PoCatalog& catalog, const QList<PoEntry>& built, const QString& path) const;
    // Gives every plural entry of a catalog written whole as many msgstr
    // forms as its header's Plural-Forms counts ("" for those no text
    // fills): msgfmt refuses a plural entry with fewer.
    static void fillPluralForms(PoCatalog& catalog);
    // The entry an obsolete block holds; an empty one when it holds none.
    static PoEntry obsoleteEntry(const QStringList& block);

    // Reads the file, merges built into it and writes it when that changes
    // its bytes. A file that is not there is written whole as a catalog
    // msgfmt takes: with the header its last load read (else
    // PoHeader::forNewFile for language) before the entries.
    void mergeAndWrite(const QString& path, const QList<PoEntry>& built, IErrorReporter* errorReporter,
                       const QString& language) const;
    // Forgets the record of the last load or save.
    void dropRecord();
    // Writes the entries of the messages of built that differ from record
    // (a PoReadRecord) and keeps the record of the bytes written; false,
    // with nothing written, when the merge would do more than change texts
    // and flags of recorded messages.
    bool writeChangesAsRead(const QString& path, const IFileReadRecord& record, const QList<BuiltMessage>& built);
    // The children of node whose messages a save of editedIds builds: those
    // IDs and the others of the same msgid and msgctxt, in tree order. False
    // when node holds folders or an edited ID is none of its children.
    static bool idsOfEditedMessages(FolderNode* node, const QSet<const ConceptNode*>& editedIds,
                                    QList<ConceptNode*>& concepts);

    struct Parsed {
        PoCatalog catalog;
        QList<VerbaWarning> warnings;
        std::shared_ptr<const IFileReadRecord> record;
        // The file before its bytes were read, and their digest.
        FileStat stat;
        QByteArray digest;
        // What the parse threw, thrown again on the loading thread.
        std::exception_ptr error;
    };
    static Parsed parse(const QString& path);
    void startPrefetches();
    // Runs release, which frees what it holds (a parsed catalog, texts that
    // share its strings), on the thread pool; waitForFreedReads and the
    // destructor wait for it.
    void freeAside(std::function<void()> release);

    FrameworkInfo m_framework;
    QString m_inspectRefusal;
    QStringList m_pendingPrefetches;
    QHash<QString, QFuture<Parsed>> m_prefetched;
    // How many parses may run or wait at once until the next load.
    int m_prefetchWindow = 1;
    // The catalogs handed to the thread pool to be freed, and how many of
    // them waitForFreedReads still waits for.
    QSemaphore m_freed;
    int m_freeing = 0;
    QString m_recordPath;
    std::shared_ptr<const IFileReadRecord> m_record;
    // The header entry each file's last load read, by path: a file deleted
    // since is written again with it.
    QHash<QString, PoHeader> m_readHeaders;
    // What the last load parsed, until takeReadStat.
    QString m_readStatPath;
    FileStat m_readStat;
    QByteArray m_readDigest;
};

// Sends the usage event "vx gettext info": whether the project's IDs read as
// texts or keys, and where its source texts come from.
void reportGettextUsage(const ProjectPtr& project);
