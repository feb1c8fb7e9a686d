#pragma once

// The signals carry folder pointers, and moc's meta types need the complete
// class behind them.
#include "model/FolderNode.h"
#include "model/Project.h"
#include "project/TreeManipulator.h"

#include <QList>
#include <QMenu>
#include <QObject>

class QAction;
class QPoint;
class TreeNode;

// The right-click menu of the ID tree and of the editor's ID header. Built on
// the stack for the open project, filled once for what was clicked, run once
// and destroyed. Entries either copy or paste at once or emit a signal for
// the caller, always before exec returns. The entry texts are fixed English.
// GUI thread only.
class TreeNodeContextMenu : public QObject
{
    Q_OBJECT

public:
    // The project must not be null.
    explicit TreeNodeContextMenu(const ProjectPtr& project);
    ~TreeNodeContextMenu() override;

    // The entries for a clicked node; Cut, Copy, Delete and the moves act on
    // the selection, which must hold nodes of the project.
    void createNodeActions(TreeNode* node, const QList<TreeNode*>& selection);
    // The entries for a click beside the rows; none when IDs are not editable.
    void createEmptySpaceActions();
    // The entries that copy the ID alone and in each copy template.
    void addCopyIdActions(TreeNode* node);

    QAction* exec(const QPoint& globalPosition);
    QMenu* menu() { return &m_menu; }

    // target null: into the project's only package.
    void paste(TreeNode* target);
    void copySelectedNodes();
    void cutSelectedNodes();

signals:
    void renameClickedNode();
    void addConcept(FolderNode* clickedFolder);
    void removeSelectedConcepts();
    void moveSelectedConcepts(bool copy);
    void duplicateNode();
    void deleteUnusedConcepts();
    void expandSelectedItems();
    void collapseSelectedItems();
    void expandFolder(FolderNode* node);

private:
    QAction* addAction(const QString& text, const QKeySequence& shortcut);

    ProjectPtr m_project;
    QMenu m_menu;
    QList<TreeNode*> m_selection;
    TreeManipulator m_treeManipulator;
    bool m_idsEditable;
};
