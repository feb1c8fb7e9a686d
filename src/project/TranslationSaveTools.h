#pragma once

#include "project/TranslationFileStore.h"

#include <QCoreApplication>
#include <QHash>
#include <QList>
#include <QPair>
#include <QSet>
#include <QSharedPointer>
#include <QString>

#include <memory>

class FolderNode;
class IErrorReporter;
class Project;
class ProjectEditTracker;
class TranslationFileStore;
class TreeNode;
using ProjectPtr = QSharedPointer<Project>;

// Writes every translation file of the open project through the project's
// loader, language by language, and deletes the files of file nodes that were
// removed or renamed since the last load or save. The controller makes one
// per attached project. Save errors go to the error reporter (not owned, must
// outlive the tools) and never escape. GUI thread only.
class TranslationSaveTools
{
    Q_DECLARE_TR_FUNCTIONS(TranslationSaveTools)

public:
    TranslationSaveTools(const ProjectPtr& project, IErrorReporter* errorReporter);
    ~TranslationSaveTools();

    // Files that failed to read: they are not written (a warning names each
    // one a save skips), so the project's partial view of them cannot
    // replace what they hold. A path names a file or a language folder.
    void setUnreadablePaths(const QStringList& paths) { m_unreadablePaths = paths; }
    // Files of the source language that do not exist and whose texts were
    // read from the other languages' files, which hold them, with the
    // TranslationLoadTools::sourceTextDigest of that read: such a file is
    // written only once a source text differs from it.
    void setSourceTextPaths(const QHash<QString, size_t>& paths) { m_sourceTextPaths = paths; }
    // What the loads kept of each file (not owned; null: none). A file that
    // still has the bytes a load stamped is saved from that load's record
    // instead of being read again.
    void setFileStore(const TranslationFileStore* store) { m_fileStore = store; }
    // What was edited since every file last held the project's texts; the
    // controller sets its baselines. With a file store, a file of a unit not
    // edited in the language since its last load or the last save that wrote
    // or checked it is neither built, read nor written.
    ProjectEditTracker* editTracker() const { return m_editTracker.get(); }
    // The record of what the project last read or wrote of each file: the
    // controller notes the stamp of each read (taken before the read), a
    // save with a file store that of each file it wrote or found holding
    // what it would write. Nothing else refreshes it (not the record of the
    // changes-on-disk question), so a change another program made since
    // shows until the project reads or writes the file again.
    void noteFileState(const QString& path, const TranslationFileStore::FileStamp& stamp);
    bool hasNoted(const QString& path) const { return m_seenStamps.contains(path); }
    // The digest of the bytes the last save left in the file at path, while
    // the file's size and times are still those stamped then; empty
    // otherwise.
    QByteArray writtenDigest(const QString& path) const;
    // The same for the project file, of which one path is known.
    void noteProjectFile(const QString& path, const TranslationFileStore::FileStamp& stamp);
    // The translation files saveTranslationFiles would write over although
    // another program changed them since the noted read or write, in the
    // order it writes them; a file deleted since is among them (no file is
    // there now). A file without a note, or one missing when noted, that is
    // still missing, holds nothing of another program's to lose.
    // A file the check could not read is not among them: unreadable, when
    // given, gets its path and the system's reason.
    QStringList changedOnDisk(QList<QPair<QString, QString>>* unreadable = nullptr) const;
    // Whether the project file at path changed so since its noted read or
    // write; false for another path.
    bool projectFileChangedOnDisk(const QString& path) const;
    // Files the next saveTranslationFiles leaves as they are, without a
    // word: they are read again after it.
    void setLeftAlonePaths(const QStringList& paths) { m_leftAlonePaths = paths; }
    // Files the next saveTranslationFiles writes although another program
    // changed them: the user said so.
    void setOverwritePaths(const QStringList& paths) { m_overwritePaths = paths; }
    // The one rule for whether saveTranslationFiles writes the file at path
    // (translationFilePath of language and folder) or passes it over: the
    // changes-on-disk check asks it too, so that it names exactly the files
    // a save would put the project's texts into. Passed over are a file
    // that did not read, one left alone, a source-language file that would
    // only copy what the language files hold, the source language's share
    // of another language's file (that language's save writes it) and, with
    // a file store, one not edited in the language since it last held the
    // project's texts, which is neither read nor written whatever another
    // program did to it since (only a file deleted since is not passed
    // over). None of the tests opens a file; the last one asks whether it is
    // there.
    bool wouldWriteFile(const QString& language, FolderNode* folder, const QString& path) const;
    // Whether a concept below the unit has a text or an approved flag in the
    // language.
    static bool holdsTexts(TreeNode* unit, const QString& language);
    // Whether language is the source language and its URL in the folder's
    // package names another language's file (Project::sourceFileSharer).
    bool sharesFileOfOtherLanguage(const QString& language, const FolderNode* folder) const;
    // True when every language was written completely. A failing language
    // does not stop the others; the reports of the whole save are shown
    // together.
    bool saveTranslationFiles();
    // Whether the last saveTranslationFiles failed at every file it tried to
    // write: then the save changed nothing on disk.
    bool lastSaveWroteNothing() const
    {
        return m_failedUnits + m_refusedPaths.size() > 0 && m_writtenUnits == 0;
    }
    // The files the last saveTranslationFiles did not write because another
    // program changed them while it ran (compared with the noted read or
    // write right before each replace), in the order it came to them. They
    // are neither reported nor counted as failures: the caller asks or
    // reports.
    const QStringList& lastSaveRefusedFiles() const { return m_refusedPaths; }
    // Whether every file the last saveTranslationFiles failed at is one the
    // user may not write (the file or its folder); false when none failed or
    // another cause (a full disk, say) stopped one.
    bool lastSaveFailedOnlyOnUnwritableFiles() const
    {
        return m_failedUnits > 0 && m_unwritableUnits == m_failedUnits;
    }
    // The reason the first failing file of the last save gave; empty when
    // none failed.
    const QString& lastSaveFirstFailure() const { return m_firstFailure; }
    // The files the last saveTranslationFiles wrote (or found to hold what
    // it would write), and those it meant to write and did not: failed,
    // refused, or left after a failure in their language. In save order.
    const QStringList& lastSaveWrittenFiles() const { return m_writtenPaths; }
    const QStringList& lastSaveUnwrittenFiles() const { return m_unwrittenPaths; }
    // Whether the last saveTranslationFiles left out a file that did not read
    // while the project holds texts or flags for it (given since, by typing,
    // an import or a pre-translation): they are in no file, so the project
    // must stay unsaved.
    bool lastSaveKeptUnsavedTexts() const { return m_keptUnsavedTexts; }
    // The nodes one file per language is written for: the package nodes, or
    // in file mode 1 the children of each package node.
    QList<TreeNode*> saveUnits() const;
    // The first unit that fails is reported and ends the language.
    bool saveLanguage(const QList<TreeNode*>& units, const QString& language);
    // File mode 1 only: in every language folder, the file of each recorded
    // file-node name that is no longer a node of its package. Names that
    // could reach outside the folder are refused with a log line.
    void removeStaleFiles();

private:
    // Whether the source-language file is left alone: the framework keeps it
    // read-only and the format cannot add, remove or rename IDs.
    bool skipsSourceLanguage() const;
    bool isUnreadable(const QString& path) const;
    bool isLeftAlone(const QString& path) const;
    // Whether the file is there with other bytes than seen (null: never
    // seen), or, when deletionCounts, gone although it was there when seen.
    // A file that had to be read to tell and could not be is not taken for
    // changed: readError, when given, gets the system's reason.
    static bool changedSince(const QString& path, const TranslationFileStore::FileStamp* seen,
                             bool deletionCounts = true, QString* readError = nullptr);
    // The noted state of path; for a file with no note of its own below a
    // language folder noted missing, the state of a missing file (another
    // program that makes the folder makes its files). Null: nothing noted.
    const TranslationFileStore::FileStamp* seenStamp(const QString& path) const;
    // Run by writeFileAtomic right before the file at path is replaced:
    // refuses (throws) when another program changed it since the noted read
    // or write and the user did not say to overwrite it.
    void checkBeforeReplace(const QString& path);
    // The file's path, or empty when the project cannot name it.
    QString translationFilePathOrEmpty(const QString& language, FolderNode* folder) const;
    // Whether the user may not write the file at path or into its folder.
    static bool isUnwritableTarget(const QString& path);

    ProjectPtr m_project;
    IErrorReporter* m_errorReporter = nullptr;
    QStringList m_unreadablePaths;
    QHash<QString, size_t> m_sourceTextPaths;
    const TranslationFileStore* m_fileStore = nullptr;
    std::unique_ptr<ProjectEditTracker> m_editTracker;
    // The files as the saves of this project left them: written or found to
    // need no change.
    QHash<QString, TranslationFileStore::FileStamp> m_savedStamps;
    // See noteFileState; the stamps keep no read records.
    QHash<QString, TranslationFileStore::FileStamp> m_seenStamps;
    QString m_projectFilePath;
    TranslationFileStore::FileStamp m_projectFileStamp;
    QStringList m_leftAlonePaths;
    QStringList m_overwritePaths;
    QStringList m_refusedPaths;
    QStringList m_writtenPaths;
    QStringList m_unwrittenPaths;
    int m_writtenUnits = 0;
    int m_failedUnits = 0;
    int m_unwritableUnits = 0;
    QString m_firstFailure;
    bool m_keptUnsavedTexts = false;
};
