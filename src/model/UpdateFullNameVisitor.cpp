/*
 * Rewrites tree paths from one running list of names, which visitTreeNode extends before it
 * descends and shortens again afterwards.
 */
#include "model/UpdateFullNameVisitor.h"

#include "model/FolderNode.h"
#include "model/TreeNode.h"

UpdateFullNameVisitor::UpdateFullNameVisitor(TreeNode* startNode, FolderNode* root, bool withUndo)
    : m_path(startNode->treePath())
    , m_root(root)
    , m_withUndo(withUndo)
{
    // A start node at {a, b, c} begins with {a, b} and appends its own name itself; the root's
    // empty path has nothing to remove.
    if (!m_path.isEmpty())
        m_path.removeLast();
}

UpdateFullNameVisitor::~UpdateFullNameVisitor() = default;

void UpdateFullNameVisitor::visitTreeNode(TreeNode* node)
{
    const bool isRoot = node == static_cast<TreeNode*>(m_root);
    if (!isRoot)
        m_path.append(node->name());
    if (m_withUndo)
        node->treePathProperty()->setValue(m_path, QStringLiteral("update tree path"));
    else
        node->treePathProperty()->setValue(m_path);
    VerbaPropertyVisitor::visitTreeNode(node);
    if (!isRoot)
        m_path.removeLast();
}
