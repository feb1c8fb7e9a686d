#pragma once

#include "model/Project.h"
#include "model/TreeManipulator.h"

#include <QMenu>
#include <QObject>

class TreeNode;

// The right-click menu of ID nodes: made on the stack for the open project,
// filled for what was clicked, run once.
class TreeNodeContextMenu : public QObject
{
    Q_OBJECT

public:
    explicit TreeNodeContextMenu(const ProjectPtr& project);
    ~TreeNodeContextMenu() override;

    // "Copy  <ID>" (Alt+1) and one entry per copy template (Alt+2 ...), each
    // putting its text and the node on the clipboard.
    void addCopyIdActions(TreeNode* node);
    QAction* exec(const QPoint& globalPosition);

    QMenu* menu() { return &m_menu; }

private:
    ProjectPtr m_project;
    QMenu m_menu;
    TreeManipulator m_treeManipulator;
};
