#pragma once

#include "project/ProjectController.h"
#include "ui/mainwindow/ProjectWorkProgress.h"

#include <QObject>
#include <QStringList>

#include <memory>

class FolderNode;
class TreeNode;

// The project commands that need a dialog or a choice before they change the
// project. Every command takes the controller's current project when it
// starts; dialogs are local and parented to the main window. Neither the
// window nor the controller is owned. GUI thread only.
class ProjectUiActions : public QObject
{
    Q_OBJECT

public:
    ProjectUiActions(QWidget* mainWindow, ProjectController* controller);
    ~ProjectUiActions() override;

    // The first path the add and move dialogs offer: the node's folder (the
    // first selected node's with none), else the first package; empty when
    // the project has no package.
    QStringList defaultTreePath(TreeNode* node) const;

public slots:
    // True when a new ID was added and selected.
    bool addConcept(FolderNode* clickedFolder);
    // True when IDs were moved or copied and the result selected.
    bool moveSelectedConcepts(bool copy);
    void removeSelectedConcepts();
    void renameTreeNode(TreeNode* node, const QString& newName);
    void deleteUnusedConcepts();
    void fillEmptyTranslations();
    void preTranslate();
    // The online consistency check, from consent to the review of its result.
    void runConsistencyCheck();
    void addIdsFromSource();
    void addDroppedFiles(const QStringList& filePaths);
    void addLanguageFiles(const QStringList& files, const QString& package);
    void configureLanguages();
    // The Languages dialog with the package's row of the language shown.
    void showLanguageRowInDialog(const QString& package, const QString& language);
    void configureSourceLanguage();
    // Reloads translation files changed on disk, asking first when the
    // project has local changes. The caller makes sure no modal window is open.
    // A reload that runs longer than the progress delay shows a progress
    // dialog; a reload of a project without unsaved changes becomes its saved
    // state.
    void reloadChangedFiles();

public:
    // Before a save to path: when files it would write changed on disk since
    // the project last read or wrote them, asks about them, naming them:
    // the translation files (overwrite, reload or cancel), those deleted
    // (write again or cancel), then the project file (overwrite or cancel). False when the user cancelled; consent
    // then holds nothing. Asks nothing and gives true when no file changed.
    bool askAboutChangedFiles(const QString& path, ProjectController::SaveConsent& consent);
    // Explains a missing source or second language and offers the language
    // dialog; true when both are there afterwards.
    bool checkMachineTranslationLanguages(const QString& sourceReason, const QString& targetReason);
    void showLanguageDialog(bool sourceLanguage, const QString& package = QString(),
                            const QString& language = QString());
    // Sends the event with the project's languages.
    void reportUsageEvent(const QString& event);
    // How long a reload runs before its progress dialog shows (500 ms);
    // for every instance.
    static void setReloadProgressDelay(int milliseconds);
    // Whether the last reloadChangedFiles showed the progress dialog.
    bool reloadShowedProgress() const { return m_reloadShowedProgress; }

private:
    // The progress the controller's long work shows, over the active modal
    // window (a language dialog) or the main window.
    std::shared_ptr<ProjectWorkProgress> workProgress(ProjectWorkProgress::Kind kind) const;

    QWidget* const m_mainWindow;
    ProjectController* const m_controller;
    bool m_reloadShowedProgress = false;
};
