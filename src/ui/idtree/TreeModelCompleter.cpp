#include "ui/idtree/TreeModelCompleter.h"

TreeModelCompleter::TreeModelCompleter(QObject* parent, Project* project)
    : QCompleter(parent)
    , m_project(project)
{
}

TreeModelCompleter::~TreeModelCompleter() = default;

void TreeModelCompleter::setRootNode(TreeNode* node)
{
    m_rootNode = node;
}
