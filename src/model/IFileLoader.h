#pragma once

#include <QByteArray>
#include <QSet>
#include <QSharedPointer>
#include <QString>
#include <QStringList>

#include <memory>

class ConceptNode;
class FolderNode;
class IErrorReporter;
class IFrameworkInfo;
class Project;
class QObject;
struct FileStat;

// What a loader keeps of a file it read, for saving that file later without
// reading it again. Each loader derives its own; only that loader reads it.
class IFileReadRecord
{
public:
    virtual ~IFileReadRecord() = default;
};

// The interface of translation-file loaders: one per project, shared by the
// project and whoever created it. The loader owns its framework description.
// Loaders report failures by throwing the Error family.
class IFileLoader
{
public:
    virtual ~IFileLoader() = default;

    // Owned by the loader and valid while it lives; never null.
    virtual IFrameworkInfo* frameworkInfo() = 0;
    // Whether a save writes an entry of the file whose ID is empty or blank
    // as it stands, although the project holds no text for it: only then
    // does a load set such entries aside instead of refusing the project.
    virtual bool keepsSetAsideEntries() const { return false; }
    // Whether every language's file repeats the source text of each entry
    // beside its own (XLIFF's "source"), and loading such a file as the
    // source language's delivers those texts: a project whose source
    // language has no file of its own then takes its texts from the others.
    virtual bool languageFilesHoldSourceTexts() const { return false; }

    // What a file declares: its source and target language, the format
    // variant it is written in and whether its IDs are source texts. False
    // when the loader refuses the file. This one clears the outputs and
    // answers whether the path names an existing plain file.
    virtual bool inspectTranslationFile(const QString& path, const QString& encoding, QString& sourceLanguage,
                                        QString& targetLanguage, QString& format, bool& idsArePlainText);
    // Why the last inspectTranslationFile that returned false refused its
    // file, in words for the user ("file:line: text" for a fault in it);
    // empty when the loader gives no reason.
    virtual QString inspectRefusal() const { return QString(); }
    // Delivers the file's entries to the importer (the translation importer
    // object handed to scripts). formatName is empty while the project's
    // format is undecided; encoding is the project's encoding, often empty.
    virtual void loadTranslationFile(const QString& path, const QString& formatName, QObject* importer,
                                     const QString& encoding) = 0;
    // The files the next loadTranslationFile calls will read, in that order.
    // A loader may read and parse them ahead on worker threads, up to
    // atOnce (at least 1) of them until the next load asks for one, one at
    // a time from then on; each call still delivers on the caller's thread
    // and throws what a read of its own would. A second call keeps the work
    // under way for the paths it names again. endPrefetch drops whatever was
    // not asked for. Both are called on the thread that loads; the default
    // does nothing.
    virtual void prefetchTranslationFiles(const QStringList& paths, int atOnce)
    {
        Q_UNUSED(paths)
        Q_UNUSED(atOnce)
    }
    // Never beats the work pulse: it runs where a cancel unwinds.
    virtual void endPrefetch() {}
    // Returns once what the reads left to free on other threads is freed,
    // so that the memory can go back to the system. Beats the work pulse
    // while it waits.
    virtual void waitForFreedReads() {}
    // What the last loadTranslationFile of path parsed: the file's stat
    // taken before its bytes were read, and their FileStat::digest (empty
    // when they could not be read). A parse ahead may have read them long
    // before that call, so a caller that stamps the file before the call
    // compares the two. Handed over once; false when the loader keeps none,
    // and then it read the file within the call.
    virtual bool takeReadStat(const QString& path, FileStat& stat, QByteArray& digest)
    {
        Q_UNUSED(path)
        Q_UNUSED(stat)
        Q_UNUSED(digest)
        return false;
    }
    // What the last save of path wrote: the file's stat taken right after
    // the write, and the FileStat::digest of the bytes written. Handed over
    // once; false when that save wrote nothing or the loader keeps no note,
    // and then the caller stamps the file by reading it.
    virtual bool takeWriteStat(const QString& path, FileStat& stat, QByteArray& digest)
    {
        Q_UNUSED(path)
        Q_UNUSED(stat)
        Q_UNUSED(digest)
        return false;
    }
    // Writes the texts of one language of a package node (file mode 0) or a
    // file node (file mode 1) to Project::translationFilePath. Notices that do
    // not stop the save go to the error reporter.
    virtual void saveTranslationFile(const QSharedPointer<Project>& project, const QString& language,
                                     FolderNode* node, IErrorReporter* errorReporter) = 0;
    // What the loader keeps of the file the last loadTranslationFile of path
    // read, or the last save of path wrote, handed over once; null when it
    // keeps nothing. A loader keeps at most the record of its last load or
    // save, so a caller takes it right after.
    virtual std::shared_ptr<const IFileReadRecord> takeFileReadRecord(const QString& path)
    {
        Q_UNUSED(path)
        return nullptr;
    }
    // saveTranslationFile of a file that still has the bytes record was taken
    // from (equal size, time and content hash): the caller vouches for that.
    // The result is what saveTranslationFile writes; the default is that call.
    virtual void saveTranslationFileAsRead(const QSharedPointer<Project>& project, const QString& language,
                                           FolderNode* node, IErrorReporter* errorReporter,
                                           const IFileReadRecord& record)
    {
        Q_UNUSED(record)
        saveTranslationFile(project, language, node, errorReporter);
    }
    // saveTranslationFileAsRead where the caller also vouches that the file
    // holds what the project holds for it in every ID but editedIds (IDs
    // below node; compared by address only, never dereferenced): a loader
    // may look at those alone. The result is what saveTranslationFile
    // writes; the default is saveTranslationFileAsRead.
    virtual void saveEditedIdsAsRead(const QSharedPointer<Project>& project, const QString& language,
                                     FolderNode* node, IErrorReporter* errorReporter, const IFileReadRecord& record,
                                     const QSet<const ConceptNode*>& editedIds)
    {
        Q_UNUSED(editedIds)
        saveTranslationFileAsRead(project, language, node, errorReporter, record);
    }
};
