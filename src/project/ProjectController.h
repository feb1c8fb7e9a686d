#pragma once

#include "project/IProjectFollower.h"

#include <QCoreApplication>
#include <QList>
#include <QPair>
#include <QObject>
#include <QPair>
#include <QSharedPointer>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class ConceptNode;
class FolderNode;
class IErrorReporter;
class ItemSelectionModel;
class PackageLanguageTools;
class Project;
class ProjectTools;
class TranslationFileCandidates;
class TranslationFileStore;
struct FileStat;
class TranslationLoadTools;
class TranslationSaveTools;
class XrefDatabase;
using ProjectPtr = QSharedPointer<Project>;

// Owns the open project of a main window: creates, opens, reloads and saves
// it, adds and assigns translation files, and runs the language, package and
// translation-ID operations through tool objects that it rebuilds for every
// project. Whether the project counts as unsaved is read from its undo stack.
//
// The selection model and an attached reference index live as long as the
// controller and follow each new project. Errors are reported through the error
// reporter, which is not owned and must outlive the controller; the
// operations below do not throw unless noted. GUI thread only.
class ProjectController : public QObject
{
    Q_OBJECT

public:
    explicit ProjectController(IErrorReporter* errorReporter);
    ~ProjectController() override;

    // For a process that ends with this controller: its destructor leaves
    // the records of the files' reads (on a large project hundreds of
    // thousands of parsed entries, freed one by one) to the system, as the
    // process's end leaves it the rest. Changes nothing before that.
    void keepFileReadsAtExit() { m_keepFileReadsAtExit = true; }

    // Null until the first successful newProject or openProject.
    ProjectPtr project() const { return m_project; }
    QSharedPointer<ItemSelectionModel> selectionModel() const { return m_selectionModel; }
    // The source-reference index, a service above this layer: the window
    // attaches one, which then follows every project; null until then.
    QSharedPointer<XrefDatabase> xrefDatabase() const { return m_xrefDatabase; }
    template <class Index>
    void attachXrefDatabase(const QSharedPointer<Index>& index)
    {
        m_xrefDatabase = index;
        m_xrefFollower = index.data();
        if (m_xrefFollower)
            m_xrefFollower->setProject(m_project);
    }

    // --- Life cycle ---

    // A new, empty project of the framework (empty: none), with an empty undo
    // stack. An unknown framework is logged and keeps the previous project,
    // which is returned (null when there was none).
    ProjectPtr newProject(const QString& framework);
    // Reads, validates and upgrades the project file and loads its
    // translation files; the undo stack ends empty and clean. A translation
    // file that does not read is reported with its line and held (its
    // package and language keep what the project holds, and saves leave it
    // alone until it reads again); the rest opens. On failure the
    // previous project stays (attached again), the error is reported once
    // and the result is null. An exception outside the Error family also
    // brings the previous project back, then passes on. The selection model
    // and the reference index follow the new project only once it has opened.
    // The work calls WorkPulse::beat(); a pulse handler that throws
    // WorkPulse::Cancelled ends the open like a failure that reports nothing,
    // and lastOpenCancelled() tells the two apart.
    ProjectPtr openProject(const QString& path);
    bool lastOpenCancelled() const { return m_lastOpenCancelled; }
    // Reads every translation file again as one undo step that does not
    // count as a modification. True when every file was read and merged.
    // Only the files whose size, time or content changed since their last
    // successful read are parsed; the others give that read's entries again,
    // so the checks and the merge see what reading every file would give.
    bool reloadTranslationFiles();
    // The load step that open, reload and adding files share; paths must be
    // translation URL paths of the project. Reports are shown together.
    bool loadTranslationFiles(const QStringList& paths, bool reload);
    // Told the steps done and the steps in all of each load step, from inside
    // it: the window shows a progress dialog when a step takes long. It must
    // not touch the project. Kept for every later project.
    void setLoadProgress(std::function<void(int done, int total)> progress);
    // Whether the load steps keep what each file gave and reuse it for a file
    // that did not change (the default), and saves what a loader kept of a
    // file they read; off reads every file each time and keeps nothing.
    void setReusesFileReads(bool reuse);
    // How many translation URLs the last load step took from what their last
    // read gave instead of parsing their files.
    int lastLoadReusedUrls() const;
    // How many translation URLs the last load step wrote into the tree; the
    // others it skipped, as the tree already held what they read.
    int lastLoadMergedUrls() const;
    // How many distinct IDs the last load step checked before its merge.
    int lastLoadCheckedIds() const;
    // The files a saveAs to path would write over although another program
    // changed them since the project last read or wrote them: the project
    // file (when path is the one it was opened from or saved to) and the
    // translation files. Only the reads and writes of the project count;
    // rememberTranslationFileStates does not.
    // A translation file the project read that is gone now is among
    // deletedFiles, not translationFiles: it can be written again, not
    // reloaded.
    struct ChangedFiles
    {
        QString projectFile;
        QStringList translationFiles;
        QStringList deletedFiles;
        // Files the check could not read, with the system's reason: nobody
        // knows whether they changed, so a save refuses them; no question
        // can help.
        QList<QPair<QString, QString>> unreadableFiles;
        bool isEmpty() const
        {
            return projectFile.isEmpty() && translationFiles.isEmpty() && deletedFiles.isEmpty();
        }
    };
    ChangedFiles changedFilesToSave(const QString& path) const;
    // What saveAs may do with the files changedFilesToSave names, by path.
    struct SaveConsent
    {
        // Written with what the project holds all the same (the project file
        // too; a deleted file is written again).
        QStringList overwrite;
        // Translation files left as they are while the others are written,
        // then read again with every file: what they hold replaces the
        // project's unsaved edits of them.
        QStringList reload;
    };
    // Writes every translation file, then the project file under path. The
    // project counts as saved afterwards only when every file was written
    // and no file left out for not reading holds texts the project gave it
    // (then the result is false, with SaveFailure::TranslationFiles).
    // When every translation file it tried failed, the project file is not
    // written either and the project keeps its previous file name.
    // A file changed on disk that consent does not name stops the save
    // before anything is written: each one is reported, naming it, and the
    // result is false with SaveFailure::ChangedOnDisk. Each file is compared
    // again right before it is replaced: one another program changed while
    // the save ran is not written, the others are, and the save ends the
    // same way (the project stays unsaved; changedFilesToSave names it).
    bool saveAs(const QString& path, const SaveConsent& consent = SaveConsent());
    // What failed in the last saveAs. Translation files stay where their
    // URLs point, so for them another project file name is no help; nor for
    // a file changed on disk, nor for a file the user chose to reload that
    // did not read (ReloadFailed: its loader reported it, with its line).
    // Only ProjectFile is a failure another name can mend.
    enum class SaveFailure { None, ProjectFile, TranslationFiles, ChangedOnDisk, ReloadFailed };
    SaveFailure lastSaveFailure() const { return m_lastSaveFailure; }
    // Whether the last saveAs wrote the project file.
    bool lastSaveWroteProjectFile() const { return m_lastSaveWroteProjectFile; }
    // Both throw Error; the text form first backs an XML project file at
    // path up to "<path>.xml.old" and writes nothing when that fails.
    void writeProjectFile(const QString& path);
    void writeProjectFileAsText(const QString& path);
    // For the text form only: copies an XML project file at path to
    // "<path>.xml.old"; throws Error when that fails.
    void backUpXmlProjectFile(const QString& path);
    void markSaved();
    // afterSave: the files the save just wrote are known by their digests.
    void rememberTranslationFileStates(bool afterSave = false);
    bool translationFilesChangedOnDisk() const;
    bool hasUnsavedChanges() const;
    // Whether a reload would throw away a change of the project made since
    // the last save; selection changes and reloads do not count.
    bool hasModifyingChangesSinceSave() const;
    // Points the "main" package of a template project at placeholder files.
    void enterDemoMode();
    // Moves a template project's placeholder files into a folder named after
    // path beside it and ends the template state.
    void leaveDemoMode(const QString& path);
    void detectSourceRootDir();
    // Throws VerbaError code 10 when the user refuses a pending upgrade (or
    // nobody can be asked).
    void applyPendingUpgrade();
    static bool isXmlProjectFile(const QString& path);

    // --- Long work ---

    // What a road that may take long on a large project does, for the
    // window's progress.
    enum class Work { Files, Languages, Reload };
    // Made around each such road when no road runs already: the window
    // installs one that shows its progress dialog (and gives null while it
    // shows one of its own). Its beats may throw WorkPulse::Cancelled; see
    // runWork. Kept for every later project.
    using WorkScope = std::function<std::shared_ptr<void>(Work)>;
    void setWorkScope(WorkScope scope) { m_workScope = std::move(scope); }
    // Runs road as one piece of long work: adding translation files, the
    // source language, the language and package operations below and
    // reloadTranslationFiles run their own through it. Inside another road
    // it only runs road. Otherwise, when road is cancelled (a beat threw
    // WorkPulse::Cancelled), every undo step it made is undone and dropped,
    // so the project is as it was (redo steps it dropped stay dropped); then
    // the result is false, and lastWorkCancelled true, when the work scope
    // was made; without one (the caller shows the work) the exception passes
    // on.
    bool runWork(Work work, const std::function<void()>& road);
    bool lastWorkCancelled() const { return m_lastWorkCancelled; }

    // --- Translation files, languages and packages ---

    // languages and paths run in parallel with each other. A file whose
    // language is empty or unknown is left out with one warning naming every
    // such file; the others are added. A file that does not read is left
    // out too, with the reader's error and a warning naming it. True when
    // every file was added. These
    // three store a relative path made absolute against the working folder.
    bool addTranslationFiles(const QString& packageName, const QStringList& languages, const QStringList& paths);
    bool setTranslationFile(const QString& packageName, const QString& language, const QString& path);
    bool assignTranslationFile(const QString& packageName, const QString& language, const QString& path);
    void changeSourceLanguage(const QString& code, bool embedded);
    // For a project without a source language: the one the files just added
    // propose (paths and languages run in parallel). Where the loader's
    // language files hold the source texts, a proposed language the project
    // lacks is added, with a file named like theirs where none exists yet
    // (read from them until a source text is edited).
    void setSourceLanguage(const QStringList& paths, const QStringList& languages,
                           const TranslationFileCandidates& candidates);
    bool addLanguage(const QString& code);
    bool addPackage(const QString& name);
    void removeLanguage(const QString& code);
    void removePackage(const QString& name);
    bool renamePackage(const QString& oldName, const QString& newName);
    bool hasTranslationUrlsWithoutPath() const;
    // Package and language of each translation URL without a path.
    QList<QPair<QString, QString>> translationUrlsWithoutPath() const;

    // --- Translation IDs ---

    ConceptNode* findOrAddConcept(const QStringList& treePath);
    FolderNode* moveSelectedConcepts(const QStringList& targetPath, bool copy);
    void removeSelectedConcepts();
    void deleteUnusedTranslations();
    QList<ConceptNode*> unusedConcepts() const;
    void fillEmptyTranslations(const QString& sourceLanguage, const QStringList& targetLanguages,
                               bool selectedOnly);

private:
    // Notes in the settings which files the save just left unwritten for
    // lack of texts (GlobalSettings::unwrittenTranslationFiles), and forgets
    // those that exist now.
    void rememberUnwrittenFiles();
    void attachProject();
    // The tool objects for the current project.
    void attachTools();
    // The selection model and the reference index, when they follow another
    // project.
    void attachFollowers();
    // What attachTools makes, kept aside while an open runs.
    struct ToolSet
    {
        std::unique_ptr<TranslationFileStore> fileStore;
        QWeakPointer<Project> fileStoreProject;
        std::unique_ptr<TranslationSaveTools> saveTools;
        std::unique_ptr<PackageLanguageTools> packageTools;
        std::unique_ptr<TranslationLoadTools> loadTools;
        std::unique_ptr<ProjectTools> projectTools;
    };
    ToolSet takeTools();
    // Makes previous current again after a failed open, with the tools it
    // had (none when previous is null); keepSelection for a cancelled one.
    void restoreProject(const ProjectPtr& previous, ToolSet tools, bool keepSelection);
    // Every translation file read again as one step that does not count as a
    // modification; reloadTranslationFiles without refreshing the selection.
    bool loadAllTranslationFiles();
    // The roads of the public functions of the same names, run by runWork.
    bool reloadTranslationFilesNow();
    bool addTranslationFilesNow(const QString& packageName, const QStringList& languages, const QStringList& paths);
    void changeSourceLanguageNow(const QString& code, bool embedded);
    void setSourceLanguageNow(const QStringList& paths, const QStringList& languages,
                              const TranslationFileCandidates& candidates);
    // The merge of a load step; tells the edit tracker whether the project
    // file's part of the tree changed.
    void mergeTranslations(bool reload);
    // Writes the project file unless it already holds what a write would
    // put there.
    // written, when not empty after the write, is the FileStat::digest of
    // the bytes written, and writtenStat the file's state right after: the
    // file is stamped by them, not read back, so a write by another program
    // just after counts as a change.
    void saveProjectFile(const QString& path, const FileStat* writtenStat = nullptr,
                         const QByteArray* written = nullptr);
    // The word after translation files failed: why, what was and was not
    // written, and (saveAsElsewhere) why another name does not help.
    QString translationFailureText(bool saveAsElsewhere) const;
    // Notes in the save tools what the last load step read of each file
    // (before its buffer is cleared), and each missing one as missing.
    void noteFileReads(const QStringList& paths);
    void noteProjectFileWritten(const QString& path);
    // At project creation: the text encoding the files suggest, with a
    // warning naming the UTF-8 files when not all of them are UTF-8.
    void chooseEncoding(const QStringList& paths);

    ProjectPtr m_project;
    // What the last reads of the project's files gave, for the project it
    // was made for: a reload parses only the files that changed.
    std::unique_ptr<TranslationFileStore> m_fileStore;
    QWeakPointer<Project> m_fileStoreProject;
    // The project the selection model and the reference index were last given.
    QWeakPointer<Project> m_followedProject;
    std::unique_ptr<TranslationSaveTools> m_saveTools;
    std::unique_ptr<PackageLanguageTools> m_packageTools;
    std::unique_ptr<TranslationLoadTools> m_loadTools;
    std::unique_ptr<ProjectTools> m_projectTools;
    QSharedPointer<ItemSelectionModel> m_selectionModel;
    QSharedPointer<XrefDatabase> m_xrefDatabase;
    IProjectFollower* m_xrefFollower = nullptr;
    IErrorReporter* m_errorReporter;
    // Of the last loadTranslationFiles: whether every file read, and whether
    // the merge ran.
    bool m_lastLoadRead = true;
    bool m_lastLoadMerged = true;
    SaveFailure m_lastSaveFailure = SaveFailure::None;
    bool m_lastSaveWroteProjectFile = false;
    bool m_lastOpenCancelled = false;
    std::function<void(int, int)> m_loadProgress;
    bool m_reusesFileReads = true;
    bool m_keepFileReadsAtExit = false;
    WorkScope m_workScope;
    int m_workDepth = 0;
    bool m_lastWorkCancelled = false;
};
