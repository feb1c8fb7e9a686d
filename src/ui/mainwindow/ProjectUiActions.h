#pragma once

#include <QObject>
#include <QStringList>

class FolderNode;
class ProjectController;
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
    void addIdsFromSource();
    void addDroppedFiles(const QStringList& filePaths);

private:
    QWidget* const m_mainWindow;
    ProjectController* const m_controller;
};
