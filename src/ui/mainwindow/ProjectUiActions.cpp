#include "ui/mainwindow/ProjectUiActions.h"

#include "frameworks/IFrameworkInfo.h"
#include "model/ConceptNode.h"
#include "model/FolderNode.h"
#include "model/PackageNode.h"
#include "model/Project.h"
#include "model/TreeManipulator.h"
#include "model/TreeNodeList.h"
#include "project/ItemSelectionModel.h"
#include "project/ProjectController.h"
#include "ui/idtree/AddConceptDialog.h"
#include "ui/idtree/ExtractIDsFromSourceDialog.h"
#include "ui/idtree/FillEmptyTranslationsDialog.h"
#include "ui/idtree/MoveConceptsDialog.h"
#include "widgets/BulkOperation.h"
#include "widgets/GUndoStack.h"

#include <QWidget>

ProjectUiActions::ProjectUiActions(QWidget* mainWindow, ProjectController* controller)
    : QObject(mainWindow)
    , m_mainWindow(mainWindow)
    , m_controller(controller)
{
}

ProjectUiActions::~ProjectUiActions() = default;

QStringList ProjectUiActions::defaultTreePath(TreeNode* node) const
{
    const ProjectPtr project = m_controller->project();
    if (!project)
        return {};
    if (!node)
        node = m_controller->selectionModel()->firstSelectedNode();
    if (node) {
        QStringList path = node->treePath();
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
    if (framework && framework->fileMode() == 1 && packageFolder && packageFolder->children()->count() > 0)
        path << packageFolder->children()->at(0)->name();
    return path;
}

bool ProjectUiActions::addConcept(FolderNode* clickedFolder)
{
    const ProjectPtr project = m_controller->project();
    const QStringList path = defaultTreePath(clickedFolder);
    if (!project || path.isEmpty())
        return false;
    AddConceptDialog dialog(m_mainWindow, project.data(), path);
    connect(&dialog, &AddConceptDialog::extractIDsClicked, this, &ProjectUiActions::addIdsFromSource);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    const QStringList target = dialog.treePath();
    if (TreeNode* existing = project->nodeAtPath(target)) {
        m_controller->selectionModel()->setSelection({existing});
        return false;
    }
    BulkOperation operation(project->undoStack(), tr("add translation id"), false);
    ConceptNode* concept = m_controller->findOrAddConcept(target);
    if (!concept)
        return false;
    m_controller->selectionModel()->setSelection({concept});
    return true;
}

bool ProjectUiActions::moveSelectedConcepts(bool copy)
{
    const ProjectPtr project = m_controller->project();
    const QStringList path = defaultTreePath(nullptr);
    if (!project || path.isEmpty())
        return false;
    MoveConceptsDialog dialog(m_mainWindow, project.data(), path, copy);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    FolderNode* node = m_controller->moveSelectedConcepts(dialog.treePath(), copy);
    if (!node)
        return false;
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
    if (dynamic_cast<PackageNode*>(node)) {
        m_controller->renamePackage(node->name(), newName);
        return;
    }
    TreeManipulator(project).rename(node->treePath(), newName);
}

void ProjectUiActions::deleteUnusedConcepts()
{
    m_controller->deleteUnusedTranslations();
}

void ProjectUiActions::fillEmptyTranslations()
{
    const ProjectPtr project = m_controller->project();
    if (project && project->languageCodes(1).size() > 1)
        FillEmptyTranslationsDialog::run(m_mainWindow, m_controller);
}

void ProjectUiActions::addIdsFromSource()
{
    const ProjectPtr project = m_controller->project();
    if (!project)
        return;
    QList<TreeNode*> added;
    {
        BulkOperation operation(project->undoStack(), tr("add ids from source"), false);
        ExtractIDsFromSourceDialog dialog(m_mainWindow, m_controller);
        dialog.exec();
        added = dialog.addedNodes();
    }
    if (!added.isEmpty())
        m_controller->selectionModel()->setSelection(added);
}

void ProjectUiActions::addDroppedFiles(const QStringList& filePaths)
{
    Q_UNUSED(filePaths)
    // Assigning dropped files to languages needs the language dialog, which
    // the main window brings.
}

void ProjectUiActions::preTranslate()
{
}

void ProjectUiActions::addLanguageFiles(const QStringList& files, const QString& package)
{
    Q_UNUSED(files)
    Q_UNUSED(package)
}

void ProjectUiActions::configureLanguages()
{
    showLanguageDialog(false);
}

void ProjectUiActions::configureSourceLanguage()
{
    showLanguageDialog(true);
}

void ProjectUiActions::reloadChangedFiles()
{
    if (!m_controller->translationFilesChangedOnDisk())
        return;
    m_controller->reloadTranslationFiles();
    m_controller->rememberTranslationFileStates();
}

bool ProjectUiActions::checkMachineTranslationLanguages(const QString& sourceReason, const QString& targetReason)
{
    Q_UNUSED(sourceReason)
    Q_UNUSED(targetReason)
    const ProjectPtr project = m_controller->project();
    return project && project->hasPrimaryLanguage() && project->languageCodes(1).size() >= 2;
}

void ProjectUiActions::showLanguageDialog(bool sourceLanguage)
{
    Q_UNUSED(sourceLanguage)
}

void ProjectUiActions::reportUsageEvent(const QString& event)
{
    Q_UNUSED(event)
}
