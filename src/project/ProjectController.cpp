#include "project/ProjectController.h"

#include "core/Error.h"
#include "core/FileStat.h"
#include "core/FileTools.h"
#include "core/GLogServer.h"
#include "core/GLogStream.h"
#include "core/Metrics.h"
#include "core/WorkPulse.h"
#include "frameworks/FrameworkDetector.h"
#include "frameworks/TextEncodingChoice.h"
#include "model/CollectNodesVisitor.h"
#include "model/EditorConfiguration.h"
#include "model/FolderNode.h"
#include "model/IErrorReporter.h"
#include "model/IFileLoader.h"
#include "model/IFrameworkInfo.h"
#include "model/LanguageCatalog.h"
#include "model/PackageNode.h"
#include "model/Project.h"
#include "model/ProjectWriteFormat.h"
#include "model/TranslationPackage.h"
#include "model/TreeNode.h"
#include "model/VerbaError.h"
#include "model/VerbaWarning.h"
#include "project/DataModelReader.h"
#include "project/StoredTranslations.h"
#include "project/DeferredReports.h"
#include "project/GlobalSettings.h"
#include "project/ItemSelectionModel.h"
#include "project/LanguageTools.h"
#include "project/PackageLanguageTools.h"
#include "project/ProjectEditTracker.h"
#include "project/ProjectTools.h"
#include "project/ProjectUpgrades.h"
#include "project/TranslationFileStore.h"
#include "project/TranslationLoadTools.h"
#include "project/TranslationSaveTools.h"
#include "project/UndoMacroInfo.h"
#include "property/BulkOperation.h"
#include "property/ChangeManager.h"
#include "property/GUndoStack.h"
#include "property/GenericUndoCommandBase.h"
#include "property/Observable.h"
#include "property/PropertyValues.h"
#include "serialization/DataModelTextWriter.h"
#include "serialization/DataModelWriter.h"
#include "serialization/ValidateProjectVisitor.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QUndoCommand>
#include <QUndoStack>

namespace {

const QString s_demoPrefix = TranslationLoadTools::demoPathPrefix();
const QString s_demoPackage = QStringLiteral("main");

// The file name (without ".json") of each demo URL: the two-letter language,
// or the whole code where two URLs share those two letters (en-US and en-GB
// would otherwise both be "en.json" and overwrite each other).
QHash<TranslationUrl*, QString> demoFileNames(const TranslationPackage* package)
{
    const PropertyListT<TranslationUrl>* urls = package->translationUrls();
    QHash<QString, int> shortNameUse;
    for (int i = 0; i < urls->count(); ++i)
        ++shortNameUse[urls->at(i)->language().left(2)];
    QHash<TranslationUrl*, QString> names;
    for (int i = 0; i < urls->count(); ++i) {
        TranslationUrl* url = urls->at(i);
        const QString shortName = url->language().left(2);
        names.insert(url, shortNameUse.value(shortName) > 1 ? url->language() : shortName);
    }
    return names;
}

// A relative path names a file of the working folder now, but the project
// file stores paths relative to itself and the next open resolves them
// there: the absolute path is what names the same file both times.
QString resolvedPath(const QString& path)
{
    return path.isEmpty() ? path : QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

// The file of the source language beside a language file, named as the
// language file is with the language replaced ("messages.de.xlf" gives
// "messages.en.xlf"), or left out where the source file names none
// (Angular's "messages.xlf"); in a folder named after the language, the
// same name in the source language's folder. Where the path names its
// language nowhere ("strings.xlf"): the file itself where it is the only file
// of its package, since its "source" texts are the source language's and a
// save writes them there; beside other files the name with the source
// language before its extension ("strings.en.xlf"); empty for Angular, whose
// file without a code is the source file itself.
QString sourceFileBeside(const QString& path, const QString& language, const QString& source, bool unnamedSource,
                         bool soleFile)
{
    const LanguageCatalog catalog;
    const QFileInfo info(path);
    QStringList parts = info.fileName().split(QLatin1Char('.'));
    for (qsizetype i = parts.size() - 2; i >= 0; --i) {
        if (!catalog.namesLanguage(parts.at(i), language))
            continue;
        if (unnamedSource && i == 0)
            return QString();
        if (unnamedSource)
            parts.removeAt(i);
        else
            parts[i] = catalog.spellingLike(source, {parts.at(i)});
        return info.dir().filePath(parts.join(QLatin1Char('.')));
    }
    QDir folder = info.dir();
    const QString folderName = folder.dirName();
    if (catalog.namesLanguage(folderName, language) && folder.cdUp())
        return folder.filePath(catalog.spellingLike(source, {folderName}) + QLatin1Char('/') + info.fileName());
    if (unnamedSource || parts.size() < 2)
        return QString();
    if (soleFile)
        return path;
    // Spelled bare where the bare code names the language, as most apps' files are.
    parts.insert(parts.size() - 1, catalog.spellingLike(source, {source.section(QLatin1Char('-'), 0, 0)}));
    return info.dir().filePath(parts.join(QLatin1Char('.')));
}
} // namespace

ProjectController::ProjectController(IErrorReporter* errorReporter)
    : m_selectionModel(new ItemSelectionModel)
    , m_errorReporter(errorReporter)
{
}

ProjectController::~ProjectController()
{
    m_xrefFollower = nullptr;
    m_xrefDatabase.reset();
    m_selectionModel.reset();
    m_saveTools.reset();
    m_packageTools.reset();
    m_loadTools.reset();
    m_projectTools.reset();
    if (m_keepFileReadsAtExit)
        (void)m_fileStore.release(); // never freed: see keepFileReadsAtExit
    m_fileStore.reset();
    m_project.reset();
}

ProjectPtr ProjectController::newProject(const QString& framework)
{
    ProjectPtr project;
    try {
        project = DataModelReader(ClipboardPayloadLimits()).createProject(framework);
    } catch (const Error& error) {
        G_LOG_CAT(GLogServer::Warning, "ProjectController::newProject")
            << "unknown framework" << framework << error.toString();
        return m_project;
    }
    m_project = project;
    m_project->editorConfiguration()->setDefaultConfiguration(m_project->frameworkInfo());
    attachProject();
    m_project->undoStack()->clear();
    return m_project;
}

ProjectPtr ProjectController::openProject(const QString& path)
{
    m_lastOpenCancelled = false;
    const ProjectPtr previous = m_project;
    // The selection and the reference index stay with the previous project
    // until this one has opened, and its tools are kept aside: a failed open
    // gives it back with its file reads and the file states its tools
    // remember, a cancelled one also with its selection.
    ToolSet previousTools = takeTools();
    try {
        DataModelReader reader{ClipboardPayloadLimits()};
        // The translation files are parsed while the ID tree is read: the
        // load below takes the parses over.
        reader.setPrefetchesTranslationFiles(true);
        // Stamped before the read: a change while it is read shows at the
        // next save.
        const QString projectPath = QFileInfo(path).absoluteFilePath();
        const TranslationFileStore::FileStamp projectStamp = TranslationFileStore::stampFile(projectPath);
        // The translations the file stores are built once the translation
        // files are read: beside their parses they would double the open's
        // peak.
        reader.setSetsAsideTranslations(true);
        m_project = reader.readFromFile(path);
        const std::shared_ptr<StoredTranslations> stored = reader.takeStoredTranslations();
        const quint64 readSerial = Observable::changeSerial();
        m_project->editorConfiguration()->applyFrameworkDefaults(m_project->frameworkInfo());
        const auto validate = [this] {
            ValidateProjectVisitor validator;
            validator.validate(m_project);
            for (const QString& warning : validator.warnings())
                m_errorReporter->reportWarning(VerbaWarning(warning));
        };
        // The translations are part of what is validated.
        if (!stored)
            validate();
        attachTools();
        m_saveTools->noteProjectFile(projectPath, projectStamp);
        // A project file this version wrote holds what the project now holds,
        // unless the steps above changed something: from here on the changes
        // tell whether a save must write it (a load of texts does not).
        if (reader.readAsWritten() && Observable::changeSerial() == readSerial)
            m_saveTools->editTracker()->markProjectFileSaved(m_project->filenameProperty()->value().toString());
        {
            // Neither the loading nor the placeholder paths are steps to undo:
            // the stack is cleared below, so nothing is recorded at all (a
            // large project would make a command per text).
            const UndoRecordingSuspension suspension(m_project->undoStack());
            if (stored) {
                m_loadTools->setTreeCompletion([this, stored, validate](const QSet<QPair<QString, QString>>& replaced) {
                    // What the project file holds: no change of it.
                    ProjectEditTracker* tracker = m_saveTools->editTracker();
                    tracker->setPassesOverTranslationLists(true);
                    struct Restore {
                        ProjectEditTracker* tracker;
                        ~Restore() { tracker->setPassesOverTranslationLists(false); }
                    } restore{tracker};
                    // Plural forms the merge would remove at once are not
                    // built; its check of the lists counts them as stored.
                    stored->putBack(replaced);
                    m_loadTools->setListDigestsAsStored(stored->listDigestsAsStored());
                    validate();
                });
            }
            // The loaders have reported what went wrong; "none" keeps the
            // error below from being shown a second time. A file that does
            // not read is held, as at a reload: the rest of the project opens.
            loadAllTranslationFiles();
            m_loadTools->completeTree();
            if (!m_lastLoadMerged)
                throw Error(QStringLiteral("none"), QString(), -1);
            if (m_project->isTemplateProjectProperty()->value())
                enterDemoMode();
            rememberTranslationFileStates();
            m_project->updatePackageFileNames();
            // The files hold what the project now holds for them, unless
            // one did not read or an upgrade merged something into the
            // project that its save writes back.
            if (m_lastLoadRead && m_lastLoadMerged && m_project->pendingUpgrade().isEmpty())
                m_saveTools->editTracker()->markFilesSaved();
        }
        m_project->undoStack()->setClean();
        m_project->undoStack()->clear();
        attachFollowers();
        applyPendingUpgrade();
        // The reads, the merge and the checks around it freed several times
        // what a catalog's tree keeps; a single file's merge leaves that to
        // here, so the window idles with the tree's memory only.
        TranslationLoadTools::releaseFreeMemory();
        return m_project;
    } catch (const WorkPulse::Cancelled&) {
        m_lastOpenCancelled = true;
        // The window's pulse goes on cancelling at every beat: putting the
        // previous project back, and letting the half-opened one go, must
        // not be cancelled in turn.
        const WorkPulse quiet([] {});
        restoreProject(previous, std::move(previousTools), true);
        return ProjectPtr();
    } catch (const Error& error) {
        restoreProject(previous, std::move(previousTools), false);
        if (error.toString() != QLatin1String("none"))
            m_errorReporter->reportError(VerbaError(error));
        return ProjectPtr();
    } catch (...) {
        // Whatever went wrong, a half-opened project must not stay current.
        restoreProject(previous, std::move(previousTools), false);
        throw;
    }
}

ProjectController::ToolSet ProjectController::takeTools()
{
    ToolSet tools;
    tools.fileStore = std::move(m_fileStore);
    tools.fileStoreProject = m_fileStoreProject;
    tools.saveTools = std::move(m_saveTools);
    tools.packageTools = std::move(m_packageTools);
    tools.loadTools = std::move(m_loadTools);
    tools.projectTools = std::move(m_projectTools);
    return tools;
}

void ProjectController::restoreProject(const ProjectPtr& previous, ToolSet tools, bool keepSelection)
{
    m_project = previous;
    m_fileStore = std::move(tools.fileStore);
    m_fileStoreProject = tools.fileStoreProject;
    m_saveTools = std::move(tools.saveTools);
    m_packageTools = std::move(tools.packageTools);
    m_loadTools = std::move(tools.loadTools);
    m_projectTools = std::move(tools.projectTools);
    if (m_loadTools) {
        // The window may have changed these while the open ran.
        m_loadTools->setProgressCallback(m_loadProgress);
        m_loadTools->buffer()->setFileStore(m_reusesFileReads ? m_fileStore.get() : nullptr);
    }
    // A failed open gives them again even when they never left: the
    // selection of the project it went over starts empty. With no project, no
    // follower keeps the failed one alive.
    if (!keepSelection)
        m_followedProject.clear();
    attachFollowers();
}

void ProjectController::attachProject()
{
    attachTools();
    attachFollowers();
}

void ProjectController::attachFollowers()
{
    // Only when they follow another project: the selection model empties the
    // selection and the index starts over whenever they are given one.
    if (m_project && m_followedProject.toStrongRef() == m_project)
        return;
    m_followedProject = m_project;
    m_selectionModel->setProject(m_project.data());
    if (m_xrefFollower)
        m_xrefFollower->setProject(m_project);
}

void ProjectController::attachTools()
{
    m_saveTools = std::make_unique<TranslationSaveTools>(m_project, m_errorReporter);
    m_packageTools = std::make_unique<PackageLanguageTools>(m_project, m_errorReporter);
    if (!m_fileStore || m_fileStoreProject.toStrongRef() != m_project) {
        m_fileStore = std::make_unique<TranslationFileStore>();
        m_fileStoreProject = m_project;
    }
    m_loadTools = std::make_unique<TranslationLoadTools>(m_project, m_errorReporter,
                                                         m_reusesFileReads ? m_fileStore.get() : nullptr);
    m_saveTools->setFileStore(m_reusesFileReads ? m_fileStore.get() : nullptr);
    m_loadTools->setProgressCallback(m_loadProgress);
    m_projectTools = std::make_unique<ProjectTools>(m_project, m_errorReporter);
}

bool ProjectController::runWork(Work work, const std::function<void()>& road)
{
    if (m_workDepth > 0) {
        road();
        return true;
    }
    struct Depth {
        int& depth;
        ~Depth() { --depth; }
    } depth{++m_workDepth};
    m_lastWorkCancelled = false;
    // Before the scope: the window's dialog goes before the depth does.
    const std::shared_ptr<void> scope = m_workScope ? m_workScope(work) : nullptr;
    QUndoStack* stack = m_project ? m_project->undoStack() : nullptr;
    // The step below which the road's own begin; with the stack at its limit
    // the oldest go as new ones come, so the index alone does not tell.
    const QUndoCommand* below = stack && stack->index() > 0 ? stack->command(stack->index() - 1) : nullptr;
    try {
        road();
        // The road's last stretch (the views hearing of its changes) beats
        // without cancel: a Cancel pressed then still takes it all back.
        WorkPulse::beat();
    } catch (const WorkPulse::Cancelled&) {
        {
            // The window's pulse goes on cancelling at every beat; undoing
            // must not be cancelled in turn.
            const WorkPulse quiet([] {});
            if (stack && stack == m_project->undoStack()) {
                while (stack->index() > 0 && stack->command(stack->index() - 1) != below)
                    undoAndDiscardLast(stack);
            }
        }
        if (!scope)
            throw;
        m_lastWorkCancelled = true;
        return false;
    }
    return true;
}

bool ProjectController::reloadTranslationFiles()
{
    bool loaded = false;
    runWork(Work::Reload, [&] { loaded = reloadTranslationFilesNow(); });
    return loaded;
}

bool ProjectController::reloadTranslationFilesNow()
{
    const bool loaded = loadAllTranslationFiles();
    // The views have taken the reload's notices; the editor pane's rebuild
    // for the selection is a stretch of its own. Not while an enclosing bulk
    // operation still holds the notices back.
    if (ChangeManager::instance()->bulkDepth() == 0)
        WorkPulse::beat();
    m_selectionModel->refreshSelection();
    return loaded;
}

bool ProjectController::loadAllTranslationFiles()
{
    BulkOperation operation(m_project->undoStack(), QStringLiteral("reloading translation files"), true);
    pushUndoCommand(m_project->undoStack(), new UndoMacroInfo(false));
    m_saveTools->editTracker()->forgetFileBaseline();
    const bool loaded = loadTranslationFiles(m_project->translationFilePaths(), true);
    rememberTranslationFileStates();
    m_project->updatePackageFileNames();
    // Every file read gave the tree its texts again.
    if (loaded && m_lastLoadRead && m_lastLoadMerged && m_project->pendingUpgrade().isEmpty())
        m_saveTools->editTracker()->markFilesSaved();
    return loaded;
}

void ProjectController::setLoadProgress(std::function<void(int, int)> progress)
{
    m_loadProgress = std::move(progress);
    if (m_loadTools)
        m_loadTools->setProgressCallback(m_loadProgress);
}

void ProjectController::setReusesFileReads(bool reuse)
{
    m_reusesFileReads = reuse;
    if (!reuse && m_fileStore)
        m_fileStore->clear();
    if (m_loadTools)
        m_loadTools->buffer()->setFileStore(reuse ? m_fileStore.get() : nullptr);
    if (m_saveTools)
        m_saveTools->setFileStore(reuse ? m_fileStore.get() : nullptr);
}

int ProjectController::lastLoadReusedUrls() const
{
    return m_loadTools ? m_loadTools->lastReusedUrls() : 0;
}

int ProjectController::lastLoadMergedUrls() const
{
    return m_loadTools ? m_loadTools->lastMergedUrls() : 0;
}

int ProjectController::lastLoadCheckedIds() const
{
    return m_loadTools ? m_loadTools->lastCheckedIds() : 0;
}

bool ProjectController::loadTranslationFiles(const QStringList& paths, bool reload)
{
    DeferredReports deferred(m_errorReporter);
    bool read = false;
    bool merged = false;
    try {
        read = m_loadTools->readTranslationFiles(paths);
        const QString proposedFormat = m_loadTools->proposedFileFormat();
        if (m_project->isFileFormatUndecided() && !proposedFormat.isEmpty())
            m_project->guessFileFormat(proposedFormat);
        if (m_loadTools->validateTranslationIds() && m_loadTools->checkSourceTexts()
            && m_loadTools->handleConflicts(reload)) {
            // A skipped entry has been reported and fails neither open nor
            // reload, so the merge counts as done whatever this says.
            mergeTranslations(reload);
            m_project->updatePackageFileNames();
            merged = true;
            noteFileReads(paths);
        }
    } catch (...) {
        m_loadTools->clearBuffer();
        throw;
    }
    m_loadTools->clearBuffer();
    m_lastLoadRead = read;
    m_lastLoadMerged = merged;
    return read && merged;
}

void ProjectController::mergeTranslations(bool reload)
{
    // The merge makes plural forms anew, which alone leaves the project file
    // as it was: the translation lists decide, not each removal and add.
    ProjectEditTracker* tracker = m_saveTools->editTracker();
    const bool watched = !tracker->projectFileContentChanged();
    const QHash<const ConceptNode*, size_t> before =
        watched ? m_loadTools->translationListDigests() : QHash<const ConceptNode*, size_t>();
    struct Window {
        ProjectEditTracker* tracker;
        bool watched;
        bool done = false;
        ~Window()
        {
            tracker->setPassesOverTranslationLists(false);
            if (watched && !done)
                tracker->markProjectFileChanged();
        }
    } window{tracker, watched};
    tracker->setPassesOverTranslationLists(watched);
    m_loadTools->loadTranslations(reload);
    window.done = true;
    if (!watched)
        return;
    tracker->setPassesOverTranslationLists(false);
    // A concept the merge made or removed changed the tree's lists, which
    // the tracker heard; only the lists of the others are compared.
    const QHash<const ConceptNode*, size_t> after = m_loadTools->translationListDigests();
    for (auto it = after.cbegin(); it != after.cend(); ++it) {
        const auto found = before.constFind(it.key());
        if (found != before.constEnd() && found.value() != it.value()) {
            tracker->markProjectFileChanged();
            return;
        }
    }
}

void ProjectController::noteFileReads(const QStringList& paths)
{
    // The store's stamps were taken before each read, and a URL it reused
    // had the bytes of its stamps: either way they are what the tree now
    // holds of the files.
    const QStringList loaded = m_loadTools->buffer()->loadedUrlPaths();
    for (const QString& urlPath : loaded) {
        const TranslationFileStore::UrlRead* read = m_reusesFileReads ? m_fileStore->storedRead(urlPath) : nullptr;
        if (!read)
            continue;
        for (const QString& file : read->files) {
            if (const TranslationFileStore::FileStamp* stamp = m_fileStore->fileStamp(file))
                m_saveTools->noteFileState(file, *stamp);
        }
    }
    // A file held as missing, which another program may make before the
    // save writes there.
    for (const QString& path : paths) {
        if (!path.startsWith(s_demoPrefix) && !QFileInfo::exists(path) && !m_saveTools->hasNoted(path))
            m_saveTools->noteFileState(path, TranslationFileStore::FileStamp());
    }
}

bool ProjectController::addTranslationFiles(const QString& packageName, const QStringList& offeredLanguages,
                                            const QStringList& offeredPaths)
{
    bool added = false;
    runWork(Work::Files, [&] { added = addTranslationFilesNow(packageName, offeredLanguages, offeredPaths); });
    return added;
}

bool ProjectController::addTranslationFilesNow(const QString& packageName, const QStringList& offeredLanguages,
                                               const QStringList& offeredPaths)
{
    Metrics::trackEvent(QStringLiteral("vx language file prepare add"),
                        {{QStringLiteral("count"), offeredPaths.size()}});
    // A file whose language is unknown (or was not guessed) is left out, so
    // one such file does not keep the others from being added.
    QStringList languages;
    QStringList paths;
    QStringList leftOut;
    const QStringList codes = LanguageCatalog(m_project).languageCodes();
    for (int i = 0; i < offeredPaths.size(); ++i) {
        const QString language = offeredLanguages.value(i);
        if (codes.contains(language)) {
            languages << language;
            paths << resolvedPath(offeredPaths.at(i));
        } else {
            //: %1 is a file path, %2 a language code
            leftOut << (language.isEmpty() ? tr("%1 (no language recognised)").arg(offeredPaths.at(i))
                                           : tr("%1 (unknown language %2)").arg(offeredPaths.at(i), language));
        }
    }
    if (leftOut.size() == 1) {
        //: %1 is a file path with its language code
        m_errorReporter->reportWarning(VerbaWarning(tr("Not added, choose its language: %1").arg(leftOut.first())));
    } else if (!leftOut.isEmpty()) {
        //: %1 is a list of file paths with their language codes, one per line
        m_errorReporter->reportWarning(
            VerbaWarning(tr("Not added, choose their languages:\n%1").arg(leftOut.join(QLatin1Char('\n')))));
    }
    if (paths.isEmpty() && !leftOut.isEmpty()) {
        Metrics::trackEvent(QStringLiteral("vx language files add failed"));
        return false;
    }
    for (int i = 0; i < paths.size(); ++i) {
        if (!m_packageTools->checkTranslationUrl(packageName, languages.value(i), paths.at(i)))
            return false;
    }

    int added = 0;
    {
        BulkOperation operation(m_project->undoStack(), QStringLiteral("set translation files"), true);
        // Not tied to the file format: the add action guesses the format
        // from the offered files before they get here.
        if (m_project->isEncodingUndecided())
            chooseEncoding(paths);
        bool replaced = false;
        bool unread = false;
        for (int i = 0; i < paths.size(); ++i) {
            const QString language = languages.value(i);
            const TranslationUrl* url = m_project->translationUrl(packageName, language);
            const QString previousPath = url ? url->path() : QString();
            const bool hadPath = !previousPath.isEmpty();
            if (!assignTranslationFile(packageName, language, paths.at(i)))
                continue;
            if (!loadTranslationFiles(QStringList{paths.at(i)}, false)) {
                // A file that does not read stays out: the project would
                // hold it, never load it, and never open again cleanly.
                if (!m_lastLoadRead) {
                    unread = true;
                    if (TranslationUrl* assigned = m_project->translationUrl(packageName, language))
                        assigned->setPath(previousPath);
                    //: %1 is a file path
                    m_errorReporter->reportWarning(
                        VerbaWarning(tr("Not added, the file could not be read: %1").arg(paths.at(i))));
                }
                continue;
            }
            ++added;
            replaced = replaced || hadPath;
        }
        // IDs that only the replaced file held are empty now in every language.
        if (replaced) {
            if (PackageNode* node = m_project->folderNode()->childPackage(packageName))
                m_loadTools->removeEmptyConcepts(CollectNodesVisitor(node).conceptNodes());
        }
        // Files that were all refused add nothing, not even their languages:
        // a project made from them would hold languages and no ID.
        if (added == 0 && unread)
            operation.discard();
        if (added < offeredPaths.size())
            Metrics::trackEvent(QStringLiteral("vx language files add failed"));
        if (added > 0)
            Metrics::trackEvent(QStringLiteral("vx language files added"), {{QStringLiteral("count"), added}});
    }
    return added == offeredPaths.size();
}

void ProjectController::chooseEncoding(const QStringList& paths)
{
    const TextEncodingChoice choice(m_project->frameworkInfo());
    if (!choice.hasChoice())
        return;
    m_project->decideEncoding();
    QStringList utf8Files;
    const QString previous = m_project->encoding();
    const QString encoding = choice.proposedEncoding(paths, previous, &utf8Files);
    if (encoding != previous) {
        m_project->setEncoding(encoding);
        //: %1 and %2 are names of text encodings.
        m_errorReporter->reportWarning(VerbaWarning(
            tr("The translation files are valid %1 and hold letters beyond ASCII, so the project reads and writes "
               "them as %1 instead of %2; the encoding can be changed in the project configuration")
                .arg(encoding, previous)));
    }
    if (!utf8Files.isEmpty()) {
        //: %1 is the name of a text encoding, %2 a list of file paths.
        m_errorReporter->reportWarning(VerbaWarning(
            tr("Not every translation file is UTF-8, so the files are read as %1; these UTF-8 files will show "
               "garbled letters until they are converted or the encoding is changed: %2")
                .arg(encoding, utf8Files.join(QStringLiteral(", ")))));
    }
}

bool ProjectController::setTranslationFile(const QString& packageName, const QString& language,
                                           const QString& offeredPath)
{
    const QString path = resolvedPath(offeredPath);
    bool assigned = false;
    {
        BulkOperation operation(m_project->undoStack(), QStringLiteral("set new file"), true);
        assigned = assignTranslationFile(packageName, language, path);
    }
    // Files already at the new path stay until the next successful save
    // writes over them: deleting them here would lose them for good if that
    // save never comes. Their state is recorded so they do not count as
    // changed on disk.
    if (assigned) {
        if (TranslationUrl* url = m_project->translationUrl(packageName, language))
            url->recordFileState();
    }
    return assigned;
}

bool ProjectController::assignTranslationFile(const QString& packageName, const QString& language,
                                              const QString& offeredPath)
{
    const QString path = resolvedPath(offeredPath);
    if (!m_packageTools->checkTranslationUrl(packageName, language, path))
        return false;
    m_packageTools->assignTranslationUrl(packageName, language, path);
    detectSourceRootDir();
    return true;
}

void ProjectController::changeSourceLanguage(const QString& code, bool embedded)
{
    runWork(Work::Languages, [&] { changeSourceLanguageNow(code, embedded); });
}

void ProjectController::changeSourceLanguageNow(const QString& code, bool embedded)
{
    LanguageTools tools(m_project);
    // Refused before the macro opens: on a full history closing even an
    // empty macro drops the oldest step.
    if (!tools.changesSourceLanguage(code, embedded))
        return;
    BulkOperation operation(m_project->undoStack(), QStringLiteral("change source language"), true);
    // A refused change must not leave an empty step that marks the project
    // unsaved.
    operation.discardIfEmpty();
    bool reloadNeeded = false;
    tools.setSourceLanguage(code, embedded, reloadNeeded);
    if (reloadNeeded)
        reloadTranslationFiles();
}

void ProjectController::setSourceLanguage(const QStringList& paths, const QStringList& languages,
                                          const TranslationFileCandidates& candidates)
{
    runWork(Work::Files, [&] { setSourceLanguageNow(paths, languages, candidates); });
}

void ProjectController::setSourceLanguageNow(const QStringList& paths, const QStringList& languages,
                                             const TranslationFileCandidates& candidates)
{
    LanguageTools tools(m_project);
    QString code;
    bool embedded = false;
    if (!tools.proposedSourceLanguage(paths, languages, candidates, code, embedded))
        return;
    // Files that repeat the source texts may name a source language that
    // has no file: it joins the project with a file named like theirs,
    // which the load reads from them until a source text is edited.
    const bool joins = !embedded && !m_project->language(code) && m_project->fileLoader()
                       && m_project->fileLoader()->languageFilesHoldSourceTexts()
                       && LanguageCatalog(m_project).languageCodes().contains(code);
    // Nothing to change opens no macro, for the reason changeSourceLanguage gives.
    if (!joins && !tools.changesSourceLanguage(code, embedded))
        return;
    BulkOperation operation(m_project->undoStack(), QStringLiteral("set source language"), true);
    operation.discardIfEmpty();
    if (joins) {
        const bool angular = m_project->frameworkProperty()->value() == QLatin1String("ng-xliff");
        for (int i = 0; i < paths.size(); ++i) {
            QString package;
            if (!m_project->findTranslationUrl(paths.at(i), &package))
                continue;
            const TranslationUrl* url = m_project->translationUrl(package, code);
            int packageFiles = 0;
            const PropertyListT<TranslationUrl>* urls = m_project->translationPackage(package)->translationUrls();
            for (int u = 0; u < urls->count(); ++u)
                packageFiles += urls->at(u)->path().isEmpty() ? 0 : 1;
            const QString sourcePath =
                sourceFileBeside(paths.at(i), languages.value(i), code, angular, packageFiles == 1);
            const bool shared = sourcePath == paths.at(i);
            if ((url && !url->path().isEmpty()) || sourcePath.isEmpty()
                || (!shared && (QFileInfo::exists(sourcePath) || m_project->findTranslationUrl(sourcePath))))
                continue;
            m_packageTools->assignTranslationUrl(package, code, sourcePath);
        }
        if (!m_project->language(code))
            m_packageTools->addLanguage(code);
    }
    bool reloadNeeded = false;
    tools.setSourceLanguage(code, embedded, reloadNeeded);
    if (reloadNeeded)
        reloadTranslationFiles();
}

bool ProjectController::addLanguage(const QString& code)
{
    if (!m_packageTools->canAddLanguage(code))
        return false;
    return runWork(Work::Languages, [&] { m_packageTools->addLanguage(code); });
}

bool ProjectController::addPackage(const QString& name)
{
    if (!m_packageTools->checkPackageName(name))
        return false;
    return runWork(Work::Languages, [&] { m_packageTools->addPackage(name); });
}

void ProjectController::removeLanguage(const QString& code)
{
    runWork(Work::Languages, [&] { m_packageTools->removeLanguage(code); });
}

void ProjectController::removePackage(const QString& name)
{
    QList<TreeNode*> kept;
    for (TreeNode* node : m_selectionModel->selection()) {
        if (node->treePath().value(0) != name)
            kept << node;
    }
    runWork(Work::Languages, [&] {
        m_selectionModel->setSelection(kept);
        m_packageTools->removePackage(name);
    });
}

bool ProjectController::renamePackage(const QString& oldName, const QString& newName)
{
    bool renamed = false;
    runWork(Work::Languages, [&] { renamed = m_packageTools->renamePackage(oldName, newName); });
    return renamed;
}

bool ProjectController::hasTranslationUrlsWithoutPath() const
{
    return m_packageTools->hasTranslationUrlWithoutPath();
}

QList<QPair<QString, QString>> ProjectController::translationUrlsWithoutPath() const
{
    return m_packageTools->translationUrlsWithoutPath();
}

void ProjectController::detectSourceRootDir()
{
    if (!m_project->sourceRootDir().isEmpty())
        return;
    const QStringList paths = m_project->translationFilePaths();
    if (paths.size() != 1)
        return;
    const QString root = FrameworkDetector::findProjectRoot(paths.first());
    if (!root.isEmpty())
        m_project->setSourceRootDir(root);
}

ProjectController::ChangedFiles ProjectController::changedFilesToSave(const QString& path) const
{
    ChangedFiles changed;
    if (!m_project || !m_saveTools)
        return changed;
    const QString absolutePath = QFileInfo(path).absoluteFilePath();
    if (m_saveTools->projectFileChangedOnDisk(absolutePath))
        changed.projectFile = absolutePath;
    m_saveTools->setUnreadablePaths(m_loadTools->unreadablePaths());
    const QStringList files = m_saveTools->changedOnDisk(&changed.unreadableFiles);
    for (const QString& file : files)
        (QFileInfo::exists(file) ? changed.translationFiles : changed.deletedFiles) << file;
    return changed;
}

bool ProjectController::saveAs(const QString& path, const SaveConsent& consent)
{
    m_lastSaveFailure = SaveFailure::None;
    m_lastSaveWroteProjectFile = false;
    // The save's errors and the word on what to do next are one report.
    const DeferredReports deferred(m_errorReporter);
    bool projectFileRefused = false;
    try {
        // Before anything is written, the folder of a demo's files included.
        m_saveTools->setLeftAlonePaths({});
        const ChangedFiles changed = changedFilesToSave(path);
        QStringList refused;
        if (!changed.projectFile.isEmpty() && !consent.overwrite.contains(changed.projectFile))
            refused << changed.projectFile;
        QStringList reloaded;
        for (const QString& file : changed.translationFiles) {
            if (consent.reload.contains(file))
                reloaded << file;
            else if (!consent.overwrite.contains(file))
                refused << file;
        }
        QStringList refusedDeleted;
        for (const QString& file : changed.deletedFiles) {
            if (!consent.overwrite.contains(file))
                refusedDeleted << file;
        }
        if (!changed.unreadableFiles.isEmpty()) {
            m_lastSaveFailure = SaveFailure::TranslationFiles;
            for (const auto& [file, reason] : changed.unreadableFiles) {
                //: %1 is the system's reason
                m_errorReporter->reportError(
                    VerbaError(16,
                               tr("This file could not be read to check whether another program changed it: %1. "
                                  "Nothing was saved.")
                                   .arg(reason),
                               file, -1));
            }
            return false;
        }
        if (!refused.isEmpty() || !refusedDeleted.isEmpty()) {
            m_lastSaveFailure = SaveFailure::ChangedOnDisk;
            for (const QString& file : std::as_const(refused)) {
                m_errorReporter->reportError(
                    VerbaError(16,
                               tr("Another program changed this file since the project last read or saved it. "
                                  "Nothing was saved, so that change is not lost."),
                               file, -1));
            }
            for (const QString& file : std::as_const(refusedDeleted)) {
                m_errorReporter->reportError(
                    VerbaError(16,
                               tr("This file was deleted since the project last read or saved it. Nothing was "
                                  "saved, so it is not written again unasked."),
                               file, -1));
            }
            return false;
        }
        leaveDemoMode(path);
        const QString absolutePath = QFileInfo(path).absoluteFilePath();
        const GFileName previousName = m_project->filenameProperty()->value();
        m_project->filenameProperty()->setValue(GFileName(absolutePath));
        // A project file that cannot be backed up stops the save before any
        // file is written.
        backUpXmlProjectFile(absolutePath);
        m_saveTools->setUnreadablePaths(m_loadTools->unreadablePaths());
        m_saveTools->setSourceTextPaths(m_loadTools->readFromLanguageFiles());
        m_saveTools->setLeftAlonePaths(reloaded);
        m_saveTools->setOverwritePaths(consent.overwrite);
        // The translation files first: a project file written beside files
        // that all failed would record a save that did not happen.
        bool saved = m_saveTools->saveTranslationFiles();
        rememberUnwrittenFiles();
        m_saveTools->setLeftAlonePaths({});
        m_saveTools->setOverwritePaths({});
        const QStringList refusedWhileSaving = m_saveTools->lastSaveRefusedFiles();
        for (const QString& file : refusedWhileSaving) {
            m_errorReporter->reportError(VerbaError(
                16,
                QFileInfo::exists(file)
                    ? tr("Another program changed this file while the project was being saved. It was not "
                         "written, so that change is not lost; the other files were saved.")
                    : tr("This file was deleted while the project was being saved. It was not written again; "
                         "the other files were saved."),
                file, -1));
        }
        if (!saved) {
            m_lastSaveFailure =
                refusedWhileSaving.isEmpty() ? SaveFailure::TranslationFiles : SaveFailure::ChangedOnDisk;
            if (!m_saveTools->lastSaveFirstFailure().isEmpty()) {
                // Only refused files need no reason: the question comes next.
                const bool saveAsElsewhere = previousName != GFileName(absolutePath);
                m_errorReporter->reportWarning(VerbaWarning(translationFailureText(saveAsElsewhere)));
            }
            if (m_saveTools->lastSaveWroteNothing()) {
                if (m_project->filenameProperty()->value() != previousName)
                    m_project->filenameProperty()->setValue(previousName);
                return false;
            }
        }
        if (saved)
            m_saveTools->editTracker()->markFilesSaved();
        // The files left alone are read again now that the others hold the
        // project's texts, which the reload therefore keeps; the project
        // file then holds what the reload brought.
        if (saved && !reloaded.isEmpty() && !reloadTranslationFiles()) {
            saved = false;
            m_lastSaveFailure = SaveFailure::ReloadFailed;
        }
        {
            // The project file too is compared with what this project last
            // read or wrote of it right before it is replaced.
            FileStat writtenStat;
            QByteArray writtenDigest;
            const FileTools::ReplaceCheck check(
                [&](const QString& written) {
                    if (QFileInfo(written).absoluteFilePath() != absolutePath
                        || consent.overwrite.contains(absolutePath)
                        || !m_saveTools->projectFileChangedOnDisk(absolutePath))
                        return;
                    projectFileRefused = true;
                    throw Error(tr("Another program changed the project file while the project was being saved."));
                },
                [&](const QString& written, const QByteArray& digest) {
                    if (QFileInfo(written).absoluteFilePath() != absolutePath)
                        return;
                    writtenStat = FileStat::of(written);
                    writtenDigest = digest;
                });
            saveProjectFile(absolutePath, &writtenStat, &writtenDigest);
        }
        m_lastSaveWroteProjectFile = true;
        if (saved && m_saveTools->lastSaveKeptUnsavedTexts()) {
            // Texts of a file that did not read are in no file: the project
            // stays unsaved, so closing asks, and no other name can help.
            m_lastSaveFailure = SaveFailure::TranslationFiles;
            rememberTranslationFileStates(true);
            m_project->updatePackageFileNames();
            return false;
        }
        if (saved)
            markSaved();
        return saved;
    } catch (const Error& error) {
        if (projectFileRefused) {
            m_lastSaveFailure = SaveFailure::ChangedOnDisk;
            m_errorReporter->reportError(
                VerbaError(16,
                           tr("Another program changed this file while the project was being saved. It was not "
                              "written, so that change is not lost."),
                           QFileInfo(path).absoluteFilePath(), -1));
            return false;
        }
        // The project file is what another name could help with, unless the
        // translation files failed before it: then the word above holds, and
        // no Save As is offered that could not help.
        if (m_lastSaveFailure == SaveFailure::None)
            m_lastSaveFailure = SaveFailure::ProjectFile;
        m_errorReporter->reportError(VerbaError(error));
        return false;
    }
}

namespace {

// At most ten paths, then how many more.
QString pathList(const QStringList& paths)
{
    constexpr qsizetype shown = 10;
    if (paths.isEmpty())
        return ProjectController::tr("none");
    QStringList names;
    for (qsizetype i = 0; i < paths.size() && i < shown; ++i)
        names << QDir::toNativeSeparators(paths.at(i));
    QString text = names.join(QStringLiteral(", "));
    if (paths.size() > shown)
        //: %n is a number of files
        text += QLatin1Char(' ') + ProjectController::tr("and %n more", nullptr, int(paths.size() - shown));
    return text;
}

} // namespace

QString ProjectController::translationFailureText(bool saveAsElsewhere) const
{
    QString text;
    if (saveAsElsewhere) {
        text = tr("Save As moves only the project file: the translation files stay where they are, so another "
                  "project file name does not help. ");
    }
    // Asking for writable files fits only files the user may not write; a
    // full disk or a broken one needs its own reason.
    if (m_saveTools->lastSaveFailedOnlyOnUnwritableFiles()) {
        text += tr("Your changes are kept in memory and the project stays unsaved; make the translation files "
                   "writable and save again, or discard the changes.");
    } else {
        //: %1 is why the first translation file could not be written
        text += tr("Your changes are kept in memory and the project stays unsaved. Not every translation file "
                   "could be written: %1. Save again once that is solved, or discard the changes.")
                    .arg(m_saveTools->lastSaveFirstFailure());
    }
    //: %1 is a list of files
    text += QLatin1String("\n\n") + tr("Written: %1").arg(pathList(m_saveTools->lastSaveWrittenFiles()));
    //: %1 is a list of files
    text += QLatin1Char('\n') + tr("Not written: %1").arg(pathList(m_saveTools->lastSaveUnwrittenFiles()));
    return text;
}

void ProjectController::writeProjectFile(const QString& path)
{
    if (m_project->writeFormat() == int(ProjectWriteFormat::Ptf)) {
        writeProjectFileAsText(path);
        return;
    }
    DataModelWriter(m_project.data()).save();
}

void ProjectController::saveProjectFile(const QString& path, const FileStat* writtenStat, const QByteArray* written)
{
    const auto stampWritten = [&] {
        return written && writtenStat && !written->isEmpty()
                   ? TranslationFileStore::stampOfRead(*writtenStat, *written)
                   : TranslationFileStore::stampFile(path);
    };
    if (m_project->writeFormat() == int(ProjectWriteFormat::Ptf)) {
        writeProjectFileAsText(path);
        if (written && !written->isEmpty())
            m_saveTools->noteProjectFile(path, stampWritten());
        return;
    }
    ProjectEditTracker* tracker = m_saveTools->editTracker();
    // Nothing it holds changed since this project wrote it, and nobody
    // wrote it since: the same bytes again.
    if (tracker->projectFileIsCurrent(path))
        return;
    DataModelWriter(m_project.data()).save();
    const TranslationFileStore::FileStamp stamp = stampWritten();
    tracker->markProjectFileSaved(path, stamp);
    m_saveTools->noteProjectFile(path, stamp);
}

void ProjectController::noteProjectFileWritten(const QString& path)
{
    m_saveTools->noteProjectFile(path, TranslationFileStore::stampFile(path));
}

void ProjectController::writeProjectFileAsText(const QString& path)
{
    backUpXmlProjectFile(path);
    DataModelTextWriter(m_project.data()).save();
    noteProjectFileWritten(path);
}

void ProjectController::backUpXmlProjectFile(const QString& path)
{
    // Older versions cannot read the text form: keep the XML file they can.
    if (m_project->writeFormat() == int(ProjectWriteFormat::Ptf) && isXmlProjectFile(path)) {
        const QString backupPath = path + QStringLiteral(".xml.old");
        QFile::remove(backupPath);
        QFile file(path);
        if (!file.copy(backupPath)) {
            //: %1 is the project file, %2 the backup file, %3 the reason.
            throw Error(tr("Could not save '%1': the previous XML project could not be backed up to the backup "
                           "file '%2' (%3). Nothing was written — your project file is unchanged. Remove or "
                           "rename that backup file and save again.")
                            .arg(QDir::toNativeSeparators(path), QDir::toNativeSeparators(backupPath),
                                 file.errorString()),
                        QString(), -1);
        }
    }
}

bool ProjectController::isXmlProjectFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    return sniffProjectFileFormat(file.read(512)) == int(ProjectFileForm::Xml);
}

void ProjectController::markSaved()
{
    rememberTranslationFileStates(true);
    m_project->updatePackageFileNames();
    m_project->undoStack()->setClean();
}

void ProjectController::rememberUnwrittenFiles()
{
    // In language folders a URL names a folder, which a save makes anyway.
    if (!m_project->frameworkInfo() || m_project->frameworkInfo()->fileMode() == 1)
        return;
    GlobalSettings settings;
    const QStringList before = settings.unwrittenTranslationFiles();
    QStringList unwritten = before;
    const PropertyListT<TranslationPackage>* packages = m_project->translationPackages();
    for (int p = 0; p < packages->count(); ++p) {
        const TranslationPackage* package = packages->at(p);
        PackageNode* node = m_project->folderNode()->childPackage(package->name());
        const PropertyListT<TranslationUrl>* urls = package->translationUrls();
        for (int u = 0; u < urls->count(); ++u) {
            const QString path = urls->at(u)->path();
            if (path.isEmpty() || path.startsWith(s_demoPrefix))
                continue;
            const QString file = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
            // A language with texts whose file is missing failed to save: an
            // open should say it is missing.
            const bool left = !QFileInfo::exists(file) && node
                              && !TranslationSaveTools::holdsTexts(node, urls->at(u)->language());
            unwritten.removeAll(file);
            if (left)
                unwritten.append(file);
        }
    }
    if (unwritten != before)
        settings.setUnwrittenTranslationFiles(unwritten);
}

void ProjectController::rememberTranslationFileStates(bool afterSave)
{
    if (!afterSave) {
        m_loadTools->rememberFileStates();
        return;
    }
    const TranslationSaveTools* saveTools = m_saveTools.get();
    m_loadTools->rememberFileStates([saveTools](const QString& path) { return saveTools->writtenDigest(path); });
}

bool ProjectController::translationFilesChangedOnDisk() const
{
    return m_loadTools->filesChangedOnDisk();
}

bool ProjectController::hasUnsavedChanges() const
{
    return m_project && !undoStackIsEffectivelyClean(m_project->undoStack());
}

bool ProjectController::hasModifyingChangesSinceSave() const
{
    const QUndoStack* stack = m_project->undoStack();
    if (undoStackIsEffectivelyClean(stack))
        return false;
    const int cleanIndex = stack->cleanIndex();
    const int index = stack->index();
    if (cleanIndex == -1 || cleanIndex > index || index <= 0)
        return true;
    for (int i = index - 1; i >= cleanIndex; --i) {
        const QUndoCommand* command = stack->command(i);
        if (const auto* change = dynamic_cast<const GenericUndoCommandBase*>(command)) {
            if (change->changesDocument())
                return true;
            continue;
        }
        // The newest macro decides: a reload after an edit has replaced the
        // edited texts.
        return UndoMacroInfo::macroModifiesProject(command);
    }
    dumpUndoStack(stack);
    return true;
}

void ProjectController::enterDemoMode()
{
    TranslationPackage* package = m_project->translationPackage(s_demoPackage);
    if (!package)
        return;
    const QHash<TranslationUrl*, QString> names = demoFileNames(package);
    for (auto it = names.cbegin(); it != names.cend(); ++it)
        it.key()->setPath(s_demoPrefix + it.value() + QStringLiteral(".json"));
}

void ProjectController::leaveDemoMode(const QString& path)
{
    if (!m_project->isTemplateProjectProperty()->value())
        return;
    const QFileInfo projectFile(path);
    QDir folder = projectFile.absoluteDir();
    const QString subfolder = projectFile.baseName();
    folder.mkpath(subfolder);
    const QDir target(folder.absoluteFilePath(subfolder));
    if (TranslationPackage* package = m_project->translationPackage(s_demoPackage)) {
        const QHash<TranslationUrl*, QString> names = demoFileNames(package);
        for (auto it = names.cbegin(); it != names.cend(); ++it) {
            if (it.key()->path().startsWith(s_demoPrefix))
                it.key()->setPath(target.filePath(it.value() + QStringLiteral(".json")));
        }
    }
    m_project->isTemplateProjectProperty()->setValue(false, QStringLiteral("disable demo mode"));
    m_project->setWriteFormat(int(defaultProjectWriteFormat()));
}

void ProjectController::applyPendingUpgrade()
{
    if (m_project->pendingUpgrade() != QLatin1String("upgrade-arb"))
        return;
    const QString fileName = m_project->filenameProperty()->value().toString();
    const UpgradeConfirmationCallback confirm = upgradeConfirmationCallback();
    // Without anybody to ask, the files are not rewritten behind the user's
    // back: that is the refusal.
    if (confirm && confirm(QStringLiteral("ARB description texts can now be edited in Verbatrix. For this, the "
                                          "description entries in the ARB files and the comments in Verbatrix are "
                                          "now merged."))) {
        // Once the merged comments are on disk, a further merge on reload
        // would add the file's text in front of itself again.
        if (saveAs(fileName))
            m_project->setPendingUpgrade(QString());
        return;
    }
    throw VerbaError(10, QStringLiteral("Cannot load outdated verba project:\n%1"), QStringList{fileName});
}

ConceptNode* ProjectController::findOrAddConcept(const QStringList& treePath)
{
    return m_projectTools->findOrAddConcept(treePath);
}

FolderNode* ProjectController::moveSelectedConcepts(const QStringList& targetPath, bool copy)
{
    return m_projectTools->moveSelectedConcepts(m_selectionModel.data(), targetPath, copy);
}

void ProjectController::removeSelectedConcepts()
{
    m_projectTools->removeSelectedConcepts(m_selectionModel.data());
}

void ProjectController::deleteUnusedTranslations()
{
    m_projectTools->deleteUnusedTranslations();
}

QList<ConceptNode*> ProjectController::unusedConcepts() const
{
    return m_projectTools->unusedConcepts();
}

void ProjectController::fillEmptyTranslations(const QString& sourceLanguage, const QStringList& targetLanguages,
                                              bool selectedOnly)
{
    const QList<ConceptNode*> concepts = selectedOnly
                                             ? m_selectionModel->selectedConcepts()
                                             : CollectNodesVisitor(m_project->folderNode()).conceptNodes();
    m_projectTools->fillEmptyTranslations(sourceLanguage, targetLanguages, concepts);
}
