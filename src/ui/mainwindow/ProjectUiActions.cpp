/*
 * Puts dialogs and message boxes between a user's command and the change to the project. A typical
 * command fetches the controller's current project, returns early without one, runs a modal dialog
 * and passes the accepted values on to the controller. Long work runs under a ProjectWorkProgress:
 * inspections and reloads create one here, and the constructor gives the controller a factory for
 * work it starts itself. Language setup meets in showLanguageDialog, whose dropped files come back
 * through addLanguageFiles. Before a save, askAboutChangedFiles collects the user's answers into a
 * consent that names the changed files to overwrite or reload.
 */
#include "ui/mainwindow/ProjectUiActions.h"

#include "core/Metrics.h"
#include "model/ConceptNode.h"
#include "model/FolderNode.h"
#include "model/IFrameworkInfo.h"
#include "model/PackageNode.h"
#include "model/Project.h"
#include "model/TreeNodeList.h"
#include "model/VerbaError.h"
#include "project/ItemSelectionModel.h"
#include "project/ProjectController.h"
#include "project/TranslationFileCandidates.h"
#include "project/TreeManipulator.h"
#include "property/BulkOperation.h"
#include "property/GUndoStack.h"
#include "services/translation/PreTranslateDialog.h"
#include "ui/idtree/AddConceptDialog.h"
#include "ui/idtree/ExtractIDsFromSourceDialog.h"
#include "ui/idtree/FillEmptyTranslationsDialog.h"
#include "ui/idtree/MoveConceptsDialog.h"
#include "ui/mainwindow/ProjectWorkProgress.h"
#include "ui/setup/ConfigureLanguagesDialog.h"
#include "ui/setup/LanguageMappingDialog.h"
#include "ui/setup/ProjectConfigurationDialog.h"
#include "ui/setup/TranslationFileChooser.h"
#include "widgets/GMessageBox.h"
#include "widgets/UiHelpers.h"

#include <QApplication>
#include <QDir>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QWidget>

namespace {

// A warning with Ok (the default) and Cancel; true for Ok.
bool warnOkCancel(const QString& text, const QString& details)
{
    // Guarded: a parent closed while the box runs takes the box with it.
    const QPointer<QMessageBox> box = GMessageBox::create(GMessageBox::Warning);
    GMessageBox::setButtons(box, QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Ok);
    GMessageBox::setTexts(box, text, details);
    const bool ok = GMessageBox::exec(box) == QMessageBox::Ok;
    // If the box already went with its parent, the guarded pointer is null here and the delete
    // does nothing, so it is never deleted twice.
    delete box;
    return ok;
}

// One path a line; a long list ends with how many more there are.
QString fileList(const QStringList& paths)
{
    // Keeps the list to eleven lines at most. Twelve paths give ten lines and "and 2 more";
    // exactly ten give ten lines and no extra one.
    constexpr int shown = 10;
    QStringList lines;
    for (const QString& path : paths.mid(0, shown))
        lines << QDir::toNativeSeparators(path);
    if (paths.size() > shown)
        lines << ProjectUiActions::tr("and %n more", "", int(paths.size() - shown));
    return lines.join(QLatin1Char('\n'));
}

} // namespace

ProjectUiActions::ProjectUiActions(QWidget* mainWindow, ProjectController* controller)
    : QObject(mainWindow)
    , m_mainWindow(mainWindow)
    , m_controller(controller)
{
    // So the window's first piece of work already counts the wait before it.
    ProjectWorkProgress::watchEventLoop();
    // Guarded: the window deletes the controller before its children.
    const QPointer<ProjectUiActions> self(this);
    // The controller holds the result while its work runs. The shared pointer to void hides the
    // type but keeps the deleter, so dropping the last copy still ends the ProjectWorkProgress. A
    // null result means the work runs without a progress of its own.
    m_controller->setWorkScope([self](ProjectController::Work work) -> std::shared_ptr<void> {
        // Work inside other work must not get a second progress: besides showing another dialog,
        // its destructor would clear the controller's load callback, and the outer progress would
        // receive no more steps.
        if (!self || ProjectWorkProgress::isActive())
            return nullptr;
        // Files and Languages can be cancelled by the user; all other work is shown as a reload,
        // whose Cancel button is disabled.
        return self->workProgress(work == ProjectController::Work::Files       ? ProjectWorkProgress::Kind::Files
                                  : work == ProjectController::Work::Languages ? ProjectWorkProgress::Kind::Languages
                                                                               : ProjectWorkProgress::Kind::Reload);
    });
}

// The work scope stays installed in the controller. Its guarded pointer is null from here on, so
// later work simply gets no progress.
ProjectUiActions::~ProjectUiActions() = default;

// Created on the heap because the holder of the pointer decides how long the work lasts. The wait
// cursor, the active count and the controller's load callback all stay in place until the last
// copy is released.
std::shared_ptr<ProjectWorkProgress> ProjectUiActions::workProgress(ProjectWorkProgress::Kind kind) const
{
    // Over an open language dialog, which the work changes.
    QWidget* parent = QApplication::activeModalWidget();
    return std::make_shared<ProjectWorkProgress>(parent ? parent : m_mainWindow, m_controller, kind);
}

QStringList ProjectUiActions::defaultTreePath(TreeNode* node) const
{
    const ProjectPtr project = m_controller->project();
    if (!project)
        return {};
    // An explicit node wins over the selection. With neither, the code below falls back to the
    // first package.
    if (!node)
        node = m_controller->selectionModel()->firstSelectedNode();
    if (node) {
        QStringList path = node->treePath();
        // The dialogs need a container as the starting point, so a concept gives up its own name:
        // a concept at app, login, title yields app, login. Any other node keeps its full path.
        if (dynamic_cast<ConceptNode*>(node))
            path.removeLast();
        return path;
    }
    TreeNodeList* packages = project->folderNode()->children();
    if (packages->count() == 0)
        return {};
    TreeNode* package = packages->at(0);
    QStringList path{package->name()};
    const IFrameworkInfo* framework = project->frameworkInfo();
    auto* packageFolder = dynamic_cast<FolderNode*>(package);
    // In file mode 1 the default goes one level deeper, to the first child of the package: package
    // main with first child home gives main, home. In other modes, or with an empty package, it
    // stays at main.
    if (framework && framework->fileMode() == 1 && packageFolder && packageFolder->children()->count() > 0)
        path << packageFolder->children()->at(0)->name();
    return path;
}

// False covers a cancelled dialog, a refused path and an ID that exists already. In the last case
// the selection has still moved to the existing node, so false does not mean that nothing happened
// on screen.
bool ProjectUiActions::addConcept(FolderNode* clickedFolder)
{
    const ProjectPtr project = m_controller->project();
    const QStringList path = defaultTreePath(clickedFolder);
    if (!project || path.isEmpty())
        return false;
    AddConceptDialog dialog(m_mainWindow, project.data(), path);
    // The extraction slot opens an undo step of its own. The step for the single new ID starts
    // only after this dialog has returned, so the two do not mix.
    connect(&dialog, &AddConceptDialog::extractIDsClicked, this, &ProjectUiActions::addIdsFromSource);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    const QStringList target = dialog.treePath();
    // Looked up before the undo step opens, so picking an existing path leaves the undo history
    // untouched.
    if (TreeNode* existing = project->nodeAtPath(target)) {
        m_controller->selectionModel()->setSelection({existing});
        return false;
    }
    BulkOperation operation(project->undoStack(), tr("add translation id"), false);
    ConceptNode* concept = m_controller->findOrAddConcept(target);
    if (!concept) {
        // A refused path leaves an empty step that would make an unchanged
        // project look modified.
        operation.discardIfEmpty();
        return false;
    }
    m_controller->selectionModel()->setSelection({concept});
    return true;
}

bool ProjectUiActions::moveSelectedConcepts(bool copy)
{
    const ProjectPtr project = m_controller->project();
    // With no node given, the path comes from the first selected node, or from the first package
    // when nothing is selected. It is empty only without a project or a package, and then there is
    // no target to offer.
    const QStringList path = defaultTreePath(nullptr);
    if (!project || path.isEmpty())
        return false;
    MoveConceptsDialog dialog(m_mainWindow, project.data(), path, copy);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    FolderNode* node = m_controller->moveSelectedConcepts(dialog.treePath(), copy);
    if (!node)
        return false;
    // The selection moves from the chosen concepts to the node the controller returned. A null
    // result above leaves the selection as it was.
    m_controller->selectionModel()->setSelection({node});
    return true;
}

void ProjectUiActions::removeSelectedConcepts()
{
    m_controller->removeSelectedConcepts();
}

void ProjectUiActions::renameTreeNode(TreeNode* node, const QString& newName)
{
    const ProjectPtr project = m_controller->project();
    if (!project || !node)
        return;
    // Packages are renamed by name through the controller, every other node by its tree path
    // through the TreeManipulator. Only the second way returns an error that is shown to the user.
    if (dynamic_cast<PackageNode*>(node)) {
        // The controller refuses unknown, unchanged and invalid names; the
        // editor then simply shows the old name again.
        m_controller->renamePackage(node->name(), newName);
    } else {
        const VerbaError error = TreeManipulator(project).rename(node->treePath(), newName);
        if (error.isError())
            GMessageBox::critical(tr("Failed to rename item"), error.toString());
    }
    // Runs after a refusal as well as after a success, so the views show the name the project
    // really holds and not the text typed in the editor.
    m_controller->selectionModel()->refreshSelection();
}

void ProjectUiActions::deleteUnusedConcepts()
{
    const ProjectPtr project = m_controller->project();
    if (!project)
        return;
    // Unused means without source language text, so the search has no basis until a source
    // language is set.
    if (!project->hasPrimaryLanguage()) {
        GMessageBox::critical(tr("No source language selected!"),
                              tr("This function can be used to delete all translation IDs with empty source "
                                 "language text."));
        return;
    }
    // Counted before asking, so the question can name the number and an empty result ends with a
    // plain notice.
    const int unused = int(m_controller->unusedConcepts().size());
    if (unused == 0) {
        GMessageBox::information(tr("No unused translations found!"),
                                 tr("You don't have translation IDs with empty source language text."));
        return;
    }
    //: %1 is the number of translation IDs without source text.
    if (GMessageBox::question(tr("Delete %1 unused translations?").arg(unused),
                              tr("Do you really want to delete all translation IDs with empty source language "
                                 "text?")) == QMessageBox::Yes)
        m_controller->deleteUnusedTranslations();
}

void ProjectUiActions::fillEmptyTranslations()
{
    const ProjectPtr project = m_controller->project();
    if (!project)
        return;
    if (project->languages()->count() > 1) {
        FillEmptyTranslationsDialog::run(m_mainWindow, m_controller);
        return;
    }
    // Accepting only opens the language dialog. The fill does not continue afterwards; the user
    // starts the command again once a second language exists.
    if (warnOkCancel(tr("Language configuration incomplete!"), tr("Please configure at least two languages")))
        showLanguageDialog(false);
}

void ProjectUiActions::preTranslate()
{
    // The check can repair the setup through the language dialog. When both languages are there
    // afterwards, pre-translation goes on in the same call.
    if (!checkMachineTranslationLanguages(tr("This language is used as source for machine-translation."),
                                          tr("Machine-translation requires a source and target language.")))
        return;
    PreTranslateDialog::run(m_mainWindow, m_controller->project(), m_controller->selectionModel());
}

void ProjectUiActions::addIdsFromSource()
{
    // Each round fetches the project again and opens a fresh undo step. The loop repeats only
    // while the user asks for the source folder setup and accepts it; any other outcome returns.
    for (;;) {
        const ProjectPtr project = m_controller->project();
        if (!project)
            return;
        // Declared outside the block because it is needed after it. The block closes the undo step
        // before the configuration dialog opens, so settings changed there do not become part of
        // the extraction.
        int result = 0;
        {
            BulkOperation operation(project->undoStack(), tr("add ids from source"), false);
            // The dialog goes before the macro closes: its own last changes
            // belong to this step.
            ExtractIDsFromSourceDialog dialog(m_mainWindow, m_controller);
            result = dialog.exec();
            // Must be read while the dialog still exists, as it ends with this block.
            const QList<TreeNode*> added = dialog.addedNodes();
            if (!added.isEmpty())
                m_controller->selectionModel()->setSelection(added);
            operation.discardIfEmpty();
        }
        // 2: the user asks to set up the source folder first, then search again.
        if (result != 2)
            return;
        ProjectConfigurationDialog configuration(m_mainWindow, project);
        highlightChildWidget(&configuration, QStringLiteral("sourceRoot"));
        if (configuration.exec() != QDialog::Accepted)
            return;
    }
}

void ProjectUiActions::addDroppedFiles(const QStringList& filePaths)
{
    addLanguageFiles(filePaths, QString());
    // Checked whatever became of the drop, even when the user cancelled the choice: translation
    // URLs without a path lead on to the language dialog. The project is tested again because
    // addLanguageFiles returns silently without one.
    if (m_controller->project() && m_controller->hasTranslationUrlsWithoutPath())
        configureLanguages();
}

// Works in stages: find and inspect the files, settle an undecided file format, let the user map
// files to languages, then add the chosen ones. The package is passed on to the mapping dialog; a
// drop outside the language dialog gives an empty one.
void ProjectUiActions::addLanguageFiles(const QStringList& files, const QString& package)
{
    reportUsageEvent(QStringLiteral("vx dropped language files"));
    const ProjectPtr project = m_controller->project();
    if (!project)
        return;
    TranslationFileCandidates candidates(project);
    QStringList found;
    // The block also limits the life of the progress: its dialog and wait cursor are gone before
    // the warning or the mapping dialog below opens.
    try {
        // Each offered file is read to tell its language: ten catalogs of
        // 20,000 messages take seconds, under a dialog that repaints and
        // cancels.
        ProjectWorkProgress progress(m_mainWindow, nullptr, ProjectWorkProgress::Kind::Inspect);
        found = candidates.collectTranslationFiles(files);
        // setProgress only stores the two numbers. The bar is drawn, and a Cancel thrown, at the
        // next beat of the work.
        if (!found.isEmpty())
            candidates.addFiles(found, [&progress](int done, int total) { progress.setProgress(done, total); });
    } catch (const WorkPulse::Cancelled&) {
        return;
    }
    if (found.isEmpty()) {
        TranslationFileChooser::warnNoTranslationFiles(project->frameworkInfo());
        return;
    }
    // A format that is already decided is never replaced by the guess. When the candidates yield
    // no common variant, it stays undecided.
    if (project->isFileFormatUndecided()) {
        const QString format = candidates.mostCommonFormatVariant();
        if (!format.isEmpty())
            project->guessFileFormat(format);
    }

    // Over an open language dialog, so the choice stays on top of it.
    QWidget* parent = QApplication::activeModalWidget();
    LanguageMappingDialog dialog(parent ? parent : m_mainWindow, project);
    dialog.run(candidates, package);
    const QList<TranslationFileCandidate> selected = dialog.selectedFiles();
    if (selected.isEmpty())
        return;
    QStringList paths;
    for (const TranslationFileCandidate& candidate : selected)
        paths << candidate.path;
    // Reading and merging them, and the source language after them, is one
    // piece of work: a Cancel leaves the project without any of them.
    m_controller->runWork(ProjectController::Work::Files, [&] {
        // The lambda holds references to the dialog, the paths and the candidates, so runWork has
        // to call it before this function returns.
        m_controller->addTranslationFiles(dialog.packageName(), dialog.selectedLanguages(), paths);
        // Asked only after the files are in, so a source language the project has by then is kept.
        if (!project->hasPrimaryLanguage())
            m_controller->setSourceLanguage(paths, dialog.selectedLanguages(), candidates);
    });
}

void ProjectUiActions::configureLanguages()
{
    showLanguageDialog(false);
}

void ProjectUiActions::showLanguageRowInDialog(const QString& package, const QString& language)
{
    showLanguageDialog(false, package, language);
}

void ProjectUiActions::configureSourceLanguage()
{
    showLanguageDialog(true);
}

void ProjectUiActions::setReloadProgressDelay(int milliseconds)
{
    // A delay under 40 ms also shortens the beat interval: 10 gives a beat every 10 ms, while 500
    // keeps it at 40 ms.
    ProjectWorkProgress::setDelay(ProjectWorkProgress::Kind::Reload, milliseconds);
}

void ProjectUiActions::reloadChangedFiles()
{
    // Cleared first, so a call that finds no change, or is answered with No, does not report the
    // dialog of an earlier reload.
    m_reloadShowedProgress = false;
    if (!m_controller->translationFilesChangedOnDisk())
        return;
    if (m_controller->hasModifyingChangesSinceSave()) {
        if (GMessageBox::question(tr("File change detected"),
                                  tr("Translation files changed on disk!\nReload files and dismiss local changes?")) ==
            QMessageBox::Yes) {
            // Created after the question is answered, so the time the box was open does not count
            // as work. It must enclose the reload, because the load steps reach it only while it
            // is alive.
            const ProjectWorkProgress progress(m_mainWindow, m_controller, ProjectWorkProgress::Kind::Reload);
            m_controller->reloadTranslationFiles();
            m_reloadShowedProgress = progress.dialogShown();
        }
    } else {
        // With nothing unsaved the project equals its files once they are read
        // again: the reload becomes the saved state, so undoing it brings back
        // texts the files no longer hold and makes the project modified. After
        // "dismiss local changes" edits outside the files (settings) stay
        // unsaved, so the clean state is not moved there.
        const bool wasSaved = !m_controller->hasUnsavedChanges();
        const ProjectWorkProgress progress(m_mainWindow, m_controller, ProjectWorkProgress::Kind::Reload);
        // wasSaved was read before the reload, which can itself count as a change. The clean state
        // moves only when the reload reports success.
        if (m_controller->reloadTranslationFiles() && wasSaved)
            m_controller->project()->undoStack()->setClean();
        m_reloadShowedProgress = progress.dialogShown();
    }
    // Also after No: the same change is not reported again.
    m_controller->rememberTranslationFileStates();
}

bool ProjectUiActions::askAboutChangedFiles(const QString& path, ProjectController::SaveConsent& consent)
{
    // Emptied before the first question, so every return with false leaves the caller without
    // consent.
    consent = ProjectController::SaveConsent();
    const ProjectController::ChangedFiles changed = m_controller->changedFilesToSave(path);
    // Answers gather here and reach the caller only after the last question. With a changed
    // translation file and a changed project file, Overwrite followed by Cancel returns false, and
    // the first answer is dropped.
    ProjectController::SaveConsent agreed;
    if (!changed.translationFiles.isEmpty()) {
        // Guarded: a parent closed while the box runs takes the box with it.
        const QPointer<QMessageBox> box = GMessageBox::create(GMessageBox::Question);
        GMessageBox::setButtons(box, QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel,
                                QMessageBox::Cancel);
        // The buttons keep their standard ids under new labels, so Overwrite is reported as Save
        // and Reload as Discard. The comparisons below rely on that.
        box->button(QMessageBox::Save)->setText(tr("Overwrite"));
        box->button(QMessageBox::Discard)->setText(tr("Reload"));
        // Escape counts as Cancel and stops the save. Cancel is also the default button, so Enter
        // alone never overwrites a file.
        box->setEscapeButton(QMessageBox::Cancel);
        //: %1 is a list of file paths, one a line.
        GMessageBox::setTexts(box, tr("Translation files changed on disk"),
                              tr("Another program changed these files since the project read or saved them:\n%1\n\n"
                                 "Overwrite them with the project's texts, or reload them and dismiss your unsaved "
                                 "changes in them? The other files are saved either way.")
                                  .arg(fileList(changed.translationFiles)));
        const int answer = GMessageBox::exec(box);
        delete box;
        if (answer == QMessageBox::Save)
            agreed.overwrite = changed.translationFiles;
        else if (answer == QMessageBox::Discard)
            agreed.reload = changed.translationFiles;
        else
            return false;
    }
    // There is no Reload here, since a deleted file has nothing left to read.
    if (!changed.deletedFiles.isEmpty()) {
        const QPointer<QMessageBox> box = GMessageBox::create(GMessageBox::Question);
        GMessageBox::setButtons(box, QMessageBox::Save | QMessageBox::Cancel, QMessageBox::Cancel);
        box->button(QMessageBox::Save)->setText(tr("Write it again"));
        box->setEscapeButton(QMessageBox::Cancel);
        //: %1 is a list of file paths, one a line.
        GMessageBox::setTexts(box, tr("Translation files deleted"),
                              tr("These translation files were deleted since the project read or saved them:\n%1\n\n"
                                 "Write them again with the project's texts? The other files are saved either way.")
                                  .arg(fileList(changed.deletedFiles)));
        const int answer = GMessageBox::exec(box);
        delete box;
        if (answer != QMessageBox::Save)
            return false;
        // Appended, because the list may already hold files from the first question. With a
        // changed and b deleted, two agreements give overwrite a, b; choosing Reload for a gives
        // reload a and overwrite b.
        agreed.overwrite << changed.deletedFiles;
    }
    if (!changed.projectFile.isEmpty()) {
        const QPointer<QMessageBox> box = GMessageBox::create(GMessageBox::Question);
        GMessageBox::setButtons(box, QMessageBox::Save | QMessageBox::Cancel, QMessageBox::Cancel);
        box->button(QMessageBox::Save)->setText(tr("Overwrite"));
        box->setEscapeButton(QMessageBox::Cancel);
        //: %1 is the path of the project file.
        GMessageBox::setTexts(box, tr("Project file changed on disk"),
                              tr("Another program changed the project file since it was opened or saved:\n%1\n\n"
                                 "Overwrite it with the project as it is open here?")
                                  .arg(QDir::toNativeSeparators(changed.projectFile)));
        const int answer = GMessageBox::exec(box);
        delete box;
        if (answer != QMessageBox::Save)
            return false;
        // The project file shares the overwrite list with the translation files, so the consent
        // has no separate field for it here.
        agreed.overwrite << changed.projectFile;
    }
    consent = agreed;
    return true;
}

bool ProjectUiActions::checkMachineTranslationLanguages(const QString& sourceReason, const QString& targetReason)
{
    const ProjectPtr project = m_controller->project();
    if (!project)
        return false;
    if (!project->hasPrimaryLanguage()) {
        if (warnOkCancel(tr("No source language set!"), tr("Please select a source language first. ") + sourceReason))
            showLanguageDialog(true);
    } else if (project->languages()->count() < 2) {
        if (warnOkCancel(tr("No target language available!"),
                         tr("Please configure a second language. ") + targetReason))
            showLanguageDialog(false);
    }
    // Evaluated again after the dialogs, as the user may have completed the setup there. At most
    // one gap is asked about in a call: if the user picks a source language but still has only one
    // language, the result is false without a second question.
    return project->hasPrimaryLanguage() && project->languages()->count() >= 2;
}

void ProjectUiActions::showLanguageDialog(bool sourceLanguage, const QString& package, const QString& language)
{
    if (!m_controller->project())
        return;
    {
        ConfigureLanguagesDialog dialog(m_mainWindow, m_controller, sourceLanguage);
        // Files dropped on the open dialog take the same way as other dropped files.
        // addLanguageFiles finds this dialog as the active modal window and places its own choice
        // above it.
        connect(&dialog, &ConfigureLanguagesDialog::filesDropped, this, &ProjectUiActions::addLanguageFiles);
        // The dialog is also the timer's context object, so the call is discarded if the dialog
        // goes first. Both names are captured by value, while the dialog itself is captured by
        // reference.
        if (!package.isEmpty()) {
            // Shown once the dialog is laid out, so the row can scroll into view.
            QTimer::singleShot(0, &dialog, [&dialog, package, language] { dialog.showLanguageRow(package, language); });
        }
        dialog.exec();
    }
    // Sent once the dialog is closed, so the reported languages include what was changed in it.
    reportUsageEvent(QStringLiteral("vx configure languages dialog closed"));
}

void ProjectUiActions::reportUsageEvent(const QString& event)
{
    const ProjectPtr project = m_controller->project();
    // Without a project the event is still sent, with an empty language list.
    QStringList codes = project ? project->languageCodes(0) : QStringList();
    // Sorted so that the same set always gives the same text: fr, de and de, fr are both reported
    // as "de, fr".
    codes.sort(Qt::CaseSensitive);
    Metrics::trackEvent(event, {{QStringLiteral("languages"), codes.join(QStringLiteral(", "))}});
}
