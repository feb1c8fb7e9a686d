#pragma once

#include <QCompleter>

class Project;
class TreeNode;

// Completes ID paths segment by segment below a node of the project's tree.
class TreeModelCompleter : public QCompleter
{
    Q_OBJECT

public:
    TreeModelCompleter(QObject* parent, Project* project);
    ~TreeModelCompleter() override;

    void setRootNode(TreeNode* node);

private:
    Project* const m_project;
    TreeNode* m_rootNode = nullptr;
};
