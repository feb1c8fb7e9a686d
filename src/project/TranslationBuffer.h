#pragma once

#include "frameworks/ITranslationsConsumer.h"
#include "model/ConceptParameters.h"
#include "model/VerbaWarning.h"

#include <QCoreApplication>
#include <QHash>
#include <QList>
#include <QSharedPointer>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class IErrorReporter;
class IFileReadRecord;
class Project;
class TranslationFileStore;
class TranslationImporterObject;
class VerbaError;
using ProjectPtr = QSharedPointer<Project>;

// Collects what the loaders deliver, per translation URL (one path of a
// package for one language: a file, or a language folder in file mode 1),
// without touching the project tree. The load tools own one buffer per
// project, fill it URL by URL, merge it into the tree and clear it at the end
// of every load step, so it holds no records between steps.
//
// The consumer operations act on the record of the URL being loaded and
// arrive only while loadTranslationUrl runs. GUI thread only.
class TranslationBuffer : public ITranslationsConsumer
{
    Q_DECLARE_TR_FUNCTIONS(TranslationBuffer)

public:
    // One delivered text. A value: the lists copy it.
    struct Entry
    {
        QString package;
        // The file name without extension in file mode 1, else empty.
        QString fileName;
        // As delivered by the loader.
        QStringList idPath;
        // Empty for a singular text.
        QString pluralForm;
        QString text;
        bool hasDescription = false;
        QString description;
        bool hasComment = false;
        QString comment;
        bool hasParameters = false;
        QList<ConceptParameter> parameters;
        bool sourceChanged = false;
        // The entry's place in distinctIdPaths as last worked out; -1 before,
        // and for entries that do not take part (source entries).
        int pathIndex = -1;

        // Package, file name (when not empty), then the ID segments: the tree
        // path when the file format keeps nested keys.
        QStringList fullIdPath() const;
        // Package, file name (when not empty), then the ID segments joined with
        // the delimiter as one element: the tree path of flat formats.
        QStringList flatIdPath(const QString& delimiter) const;
    };

    // Everything buffered for one URL path, keyed by that path.
    struct UrlRecord
    {
        QString package;
        QString language;
        QString urlPath;
        QList<Entry> entries;
        QList<Entry> sourceEntries;
        // Whether the entries are a stored read given again without parsing.
        bool reused = false;
        // The entries as the file store keeps them, shared with it; null
        // without a store, and for a URL listed twice in one step.
        QByteArray packedEntries;
        // A reused read left packed (see setLeftPacked): entries stays empty
        // until unpackEntries; the parameters are the store's.
        bool packed = false;
        QList<QList<ConceptParameter>> packedParameters;
        // Entries set aside in their packed form (see stowEntries): they
        // still take part, entries stays empty until unpackEntries, and each
        // one's pathIndex waits here.
        bool stowed = false;
        QList<int> stowedPathIndexes;
        // Whether unpacking packedEntries gives the entries back exactly.
        bool packedExactly = false;
        // In language folders: the path of each file read, by file name.
        QHash<QString, QString> filePaths;
        // The first line of an entry of a blank ID in each file, by file
        // name, where the loader told it (see setAsideBlankIds).
        QHash<QString, int> blankIdLines;
        // Whether setAsideBlankIds took entries out of this record.
        bool blankIdsSetAside = false;
    };

    // Entries of one file set aside because their ID is blank.
    struct SetAside
    {
        QString filePath;
        // The line of the first of them; 0 when the loader told none.
        int line = 0;
        int count = 0;
    };

    // The project is shared; the reporter is not owned and must outlive the
    // buffer.
    TranslationBuffer(const ProjectPtr& project, IErrorReporter* errorReporter);
    ~TranslationBuffer() override;

    // Delivered texts. addTranslation ignores its language (the record's
    // applies); the three notes attach to the entry delivered last, whatever
    // the path, and are ignored before the first entry of the URL.
    void setSourceText(const QStringList& path, const QString& language, const QString& pluralForm,
                       const QString& text) override;
    void expectTranslations(qsizetype count) override;
    void setEntryLine(int line) override;
    void addTranslation(const QStringList& path, const QString& language, const QString& pluralForm,
                        const QString& text) override;
    void setDescription(const QStringList& path, const QString& description) override;
    void setComment(const QStringList& path, const QString& comment) override;
    void setParameters(const QStringList& path, const QList<ConceptParameter>& parameters) override;
    void setSourceChanged(const QStringList& path) override;
    void setFileFormat(const QString& format) override;
    // Undoable ("set source language"); nothing when the project has one.
    void proposeAsSourceLanguage(const QString& language) override;

    // Reads every file of the URL. After the first failing file the rest are
    // not read and the URL's whole record is dropped, earlier loads included.
    // Errors and warnings go to the reporter; exceptions outside the Error
    // family pass through. With a file store, a URL whose files and inputs
    // are as at its last successful read gets that read's record, warnings,
    // format and source-language proposal again without being parsed, and a
    // successful read is stored; a failed one is forgotten.
    //
    // standInFiles, when given, are read in place of the URL's own files,
    // which do not exist: files of the package's other languages that hold
    // the source texts (IFileLoader::languageFilesHoldSourceTexts), read as
    // the URL's language. Of an ID two of them deliver, the first file's
    // entry counts.
    bool loadTranslationUrl(const QString& package, const QString& language, const QString& urlPath,
                            const QStringList& standInFiles = QStringList());
    // The first error of the last loadTranslationUrl, with the file's name
    // without its folder ("de-DE.po:13: text"); empty after a read without
    // errors.
    QString lastReadError() const { return m_lastReadError; }
    // Not owned; null (the default) reads every file.
    void setFileStore(TranslationFileStore* store) { m_store = store; }
    TranslationFileStore* fileStore() const { return m_store; }
    // How many URLs the last loads took from the store, since the last clear.
    int reusedUrlCount() const { return m_reusedUrls; }
    // URL paths whose reused read, when it is the stored one at that address,
    // stays packed: a caller that knows the tree already holds it needs no
    // entries. Kept until the next clear.
    void setLeftPacked(const QHash<QString, const char*>& reads) { m_leftPacked = reads; }
    bool hasPackedRecords() const;
    // Gives the packed and stowed records their entries (all of them for an
    // empty path).
    void unpackEntries(const QString& urlPath = QString());
    // Gives their entries to the records distinctIdPaths() cannot read in
    // their packed form: the reused ones left packed. Stowed records stay
    // stowed, so a large project's entries are not all held at once.
    void unpackReusedEntries();
    // Frees the entries of a URL just read, keeping only their packed form
    // in the store, until unpackEntries: the entries of a large project's
    // files weigh several times their texts, and only one file's are needed
    // at a time. The entries still count for the ID paths. Nothing for a
    // record without an exact packed form, and in language folders.
    void stowEntries(const QString& urlPath);
    // Reads one file through the project's loader. True when it gave no error.
    bool loadFile(const QString& filePath, TranslationImporterObject* importer);

    // Drops every record and the list of loaded URLs; the source texts, the
    // source language and the file format stay.
    void clear();

    QStringList loadedUrlPaths() const { return m_loadedUrlPaths; }
    // Null when the path has no record. Valid until the next clear or load.
    const UrlRecord* urlRecord(const QString& urlPath) const;
    // Frees the entries of the URL's record once they are merged into the
    // tree; the record itself stays. A large project holds hundreds of
    // thousands of them.
    void releaseEntries(const QString& urlPath);
    QString fileFormat() const { return m_fileFormat; }
    QList<Entry> sourceTexts() const { return m_sourceTexts; }
    QString sourceLanguage() const { return m_sourceLanguage; }

    // Merges the source entries of the loaded URLs, in load order, into
    // sourceTexts, sorted by natural path order and then plural form. Throws
    // VerbaError (code 3) when one ID and plural form have two different
    // texts; sourceTexts then holds what was taken before, unsorted. Does
    // nothing unless the project keeps its source texts embedded.
    void collectSourceTexts();

    // The fullIdPath of every entry (not source entries), records in
    // case-sensitive order of their URL paths, entries in delivery order.
    // Duplicates stay. Stowed entries count.
    QList<QStringList> allIdPaths() const;
    // The same paths with the repeats left out (every language delivers the
    // same IDs), in the order of their first occurrence there. Worked out
    // once and kept until the entries change; each entry's pathIndex then
    // names its path in this list.
    const QList<QStringList>& distinctIdPaths();
    // Appends name as a new last ID segment to every entry whose fullIdPath
    // equals one of paths.
    void appendPathComponent(const QList<QStringList>& paths, const QString& name);

    // Makes every entry's ID one segment, its segments joined with the
    // delimiter: what the same files give when read in a flat format.
    void joinIdPaths(const QString& delimiter);

    // Takes out every entry and source entry whose ID is empty or blank
    // (all its segments are): no tree node can carry it, and the files keep
    // it as they hold it. Per file, in URL order, how many went and the
    // line of the first. Records left packed are not looked at: their IDs
    // are in the tree already, so none of them is blank.
    QList<SetAside> setAsideBlankIds();
    // Whether the segments from the given one on are blank.
    static bool isBlankId(const QStringList& idPath, qsizetype from = 0);

    // Per path of distinctIdPaths: whether an entry of a record whose IDs
    // are not known to be sound names it. A reused read whose IDs the checks
    // before an earlier merge passed (see markIdsChecked) names none: a
    // reload checks the IDs of the files it read again, not the others.
    std::vector<bool> uncheckedIdPaths();
    // After the checks passed: the stored read of every record from which
    // no blank ID was set aside counts as checked from now on.
    void markIdsChecked();

    // Sends the usage event "translation file error" with the message made
    // anonymous, then hands the error unchanged to the reporter.
    void reportError(const VerbaError& error);

    // The last path component, with the first of extensions that ends it
    // (after a ".", case ignored) cut off.
    static QString fileNameWithoutExtension(const QStringList& extensions, const QString& path);
    // The message as the usage event carries it: every quoted piece and every
    // file path becomes 'XXX'.
    static QString anonymizedMessage(const QString& message);

protected:
    // The record of the URL path, created when missing. Null, with code 15
    // reported, when the path is buffered for another package or language.
    UrlRecord* recordFor(const QString& package, const QString& language, const QString& urlPath);
    // Makes a record the target of the consumer operations (null for none).
    void setCurrent(UrlRecord* record) { m_current = record; }

private:
    Q_DISABLE_COPY_MOVE(TranslationBuffer)

    Entry newEntry(const QStringList& path, const QString& pluralForm, const QString& text) const;
    // The two halves of loadFile: the loader delivers the file, and then what
    // the read gave is kept and reported.
    void readFile(const QString& filePath, TranslationImporterObject* importer, QList<VerbaError>& errors,
                  QList<VerbaWarning>& warnings);
    bool reportRead(const QString& filePath, const QList<VerbaError>& errors, const QList<VerbaWarning>& warnings);
    // Gives the stowed records their entries.
    void unstowEntries();
    // Gives a packed or stowed record its entries.
    void unpackRecord(UrlRecord* record);
    bool idsChecked(const UrlRecord& record) const;
    // Everything besides the bytes that decides what reading the URL gives.
    QString readInputs(const QString& package, const QString& language) const;

    ProjectPtr m_project;
    IErrorReporter* m_errorReporter = nullptr;
    bool m_languageDirMode = false;
    QHash<QString, UrlRecord*> m_records;
    UrlRecord* m_current = nullptr;
    QString m_currentFileName;
    QString m_fileFormat;
    QStringList m_loadedUrlPaths;
    QList<Entry> m_sourceTexts;
    QString m_sourceLanguage;
    TranslationFileStore* m_store = nullptr;
    QHash<QString, const char*> m_leftPacked;
    int m_reusedUrls = 0;
    QString m_lastReadError;
    QList<QStringList> m_distinctPaths;
    bool m_distinctPathsKnown = false;
    // While a URL is read for the store: what it delivers besides entries.
    bool m_capturing = false;
    QList<VerbaWarning> m_capturedWarnings;
    // What the loader kept of each file read while capturing, by path.
    QHash<QString, std::shared_ptr<const IFileReadRecord>> m_capturedRecords;
    QString m_capturedFormat;
    QString m_capturedProposal;
};

// Made of Qt's implicitly shared values: a growing list of the entries of a
// large file moves its memory instead of copying every entry.
Q_DECLARE_TYPEINFO(TranslationBuffer::Entry, Q_RELOCATABLE_TYPE);
