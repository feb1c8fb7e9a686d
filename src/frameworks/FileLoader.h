#pragma once

#include "core/FileStat.h"
#include "frameworks/FileTraits.h"
#include "frameworks/LoaderScriptEngine.h"
#include "frameworks/SaveTranslationFileVisitor.h"
#include "model/FrameworkInfo.h"
#include "model/IFileLoader.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QFuture>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <memory>

class JsonLayoutDocument;
class VerbaWarning;

// The loader of every framework that a loader module serves: the module reads
// and builds the file's text; this class reads and writes the bytes and
// converts the encoding. Files are read in binary with their traits taken
// off (FileTraits: byte-order mark, line ends, final line end) and written
// with them put back, so a module sees LF text and an unedited save keeps
// the file's bytes.
//
// Script failures throw VerbaError code 10 (inspection turns them into a
// false result); file failures throw the Error of FileTools; a text the
// encoding cannot hold throws EncoderError before anything is written. A
// loader without a module (empty framework name) inspects every file as
// accepted with empty results, loads nothing and writes nothing.
// Owned by one project, GUI thread only.
class FileLoader : public IFileLoader
{
    Q_DECLARE_TR_FUNCTIONS(FileLoader)

public:
    FileLoader();
    ~FileLoader() override;

    IFrameworkInfo* frameworkInfo() override;
    bool keepsSetAsideEntries() const override { return m_script.keepsSetAsideEntries(); }
    bool inspectTranslationFile(const QString& path, const QString& encoding, QString& sourceLanguage,
                                QString& targetLanguage, QString& format, bool& idsArePlainText) override;
    // importer must be a TranslationImporterObject; anything else throws Error.
    void loadTranslationFile(const QString& path, const QString& formatName, QObject* importer,
                             const QString& encoding) override;
    void saveTranslationFile(const QSharedPointer<Project>& project, const QString& language, FolderNode* node,
                             IErrorReporter* errorReporter) override;
    // A module whose native reader took the file leaves a record of it. A
    // save of a YAML file then writes the texts that changed into the file's
    // lines (YamlFileRecord); a save of a JSON or ARB file with only texts of
    // existing values edited writes those values as the module's writer
    // would and copies every other byte (so an entry nobody edited keeps its
    // line separators, escapes and layout); a save of a .properties file
    // writes the edited IDs' entries anew and copies every other byte, or
    // leaves the file alone when none of them changes. Each rewrites the
    // whole file only where the record cannot hold the change.
    std::shared_ptr<const IFileReadRecord> takeFileReadRecord(const QString& path) override;
    bool takeWriteStat(const QString& path, FileStat& stat, QByteArray& digest) override;
    void saveTranslationFileAsRead(const QSharedPointer<Project>& project, const QString& language, FolderNode* node,
                                   IErrorReporter* errorReporter, const IFileReadRecord& record) override;
    void saveEditedIdsAsRead(const QSharedPointer<Project>& project, const QString& language, FolderNode* node,
                             IErrorReporter* errorReporter, const IFileReadRecord& record,
                             const QSet<const ConceptNode*>& editedIds) override;

    // Loads the module once and takes its framework definition.
    virtual void initScript(const QString& scriptPath);

private:
    Q_DISABLE_COPY_MOVE(FileLoader)

    // The language code a new file declares, spelled as the package's other
    // files of this framework declare theirs.
    QString spellingOfNewFile(const ProjectPtr& project, const QString& language, FolderNode* node);
    // The indent unit of the first existing JSON file of another language of
    // the node; empty when none shows one.
    QString jsonIndentOfSiblings(const ProjectPtr& project, const QString& language, FolderNode* node);
    QString buildFileContent(const ProjectPtr& project, const QString& path, const QString& existing,
                             const QString& language, const QList<TranslationFileEntry>& entries);
    // The key path the module sees: below the package and, in language-dir
    // mode, below the file node; with gettext's plural and context parts cut
    // off the last name.
    QStringList entryIdPath(const ConceptNode* concept, QString& pluralId, QString& context) const;
    QStringList entryIdPath(const TranslationFileEntry& entry, QString& pluralId, QString& context) const;
    QStringList conceptIdPath(const ConceptNode* concept) const;
    // Writes only what changed against record (of editedIds, or of every ID
    // where that is null); false, writing nothing, where the whole file must
    // be rewritten.
    bool saveChangesAsRead(const ProjectPtr& project, const QString& language, FolderNode* node,
                           const IFileReadRecord& record, const QSet<const ConceptNode*>* editedIds);
    // saveTranslationFile, keeping a record of what it wrote where record
    // is one of a native read.
    void rewriteAsRead(const ProjectPtr& project, const QString& language, FolderNode* node,
                       IErrorReporter* errorReporter, const IFileReadRecord& record);

    // saveEditedIdsAsRead's own road; false, with nothing written, where it
    // does not apply.
    bool writeEditedEntries(const ProjectPtr& project, const QString& language, FolderNode* node,
                            const IFileReadRecord& record, const QSet<const ConceptNode*>& editedIds);
    // Keeps the record of text as path now holds it, when the module reads
    // such files natively.
    void keepRecord(const QString& path, std::shared_ptr<const JsonLayoutDocument> document, const FileTraits& traits,
                    const QString& encoding, const QByteArray& bytes);
    void dropRecord();
    // What a save wrote to path (bytes, or pieces one after the other), for
    // takeWriteStat; forgetWrite drops the note of an earlier save.
    void noteWrite(const QString& path, const QList<QByteArrayView>& pieces);
    void forgetWrite();
    // writeTextPieces of pieces of text (the text record read from bytes,
    // the file's bytes as read, with traits) and of new text, copying the
    // bytes of the unchanged pieces where that gives the same bytes;
    // bytes of a piece whose text is new are all that is encoded. Notes the
    // write. The bytes the file then holds are made on the pool: only the
    // next save needs them.
    QFuture<QByteArray> writeSpliced(const QString& path, const QString& text, const QByteArray& bytes,
                                     const QList<QStringView>& pieces, const QString& encoding,
                                     const FileTraits& traits);
    // The .properties road of saveEditedIdsAsRead; false, with nothing
    // written, where the edited road cannot tell.
    bool saveEditedProperties(const ProjectPtr& project, const QString& language, FolderNode* node,
                              const IFileReadRecord& record, const QSet<const ConceptNode*>& editedIds);

    FrameworkInfo m_framework;
    LoaderScriptEngine m_script;
    // The record of the last file loaded or saved, until it is taken.
    QString m_recordPath;
    std::shared_ptr<const IFileReadRecord> m_record;
    // Whether a load of this module's files took the native JSON road.
    bool m_readsJsonNatively = false;
    // The note of the last save's write, until takeWriteStat.
    QString m_writtenPath;
    FileStat m_writtenStat;
    QByteArray m_writtenDigest;
};

// Decodes with the named encoding (UTF-8 when the name is empty or unknown),
// the file's traits taken off first (into traits, when given). Bytes that do
// not decode are replaced and reported in decodingWarning, which is left as it
// was when there are none. fileBytes, when given, receives the file's bytes as
// read. Read errors throw.
QString readTextFile(const QString& path, const QString& encoding, VerbaWarning* decodingWarning,
                     FileTraits* traits = nullptr, QByteArray* fileBytes = nullptr);
// Nothing for a null text. Throws EncoderError, naming the first character the
// encoding cannot hold, before anything is written; a failed write keeps the
// old file. traits are those of the file read before; a new file takes none.
// When the bytes to write equal unchanged (the file's bytes as read), the file
// is left alone.
// written, when given, receives the bytes written (null where nothing was).
void writeTextFile(const QString& path, const QString& text, const QString& encoding,
                   const FileTraits& traits = FileTraits(), const QByteArray* unchanged = nullptr,
                   QByteArray* written = nullptr);
// writeTextFile of the text the pieces make, put together only as bytes: a
// save of a few edits of a large file makes no copy of its whole text.
void writeTextPieces(const QString& path, const QList<QStringView>& pieces, const QString& encoding,
                     const FileTraits& traits, QByteArray* written = nullptr);
