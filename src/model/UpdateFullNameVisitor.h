#pragma once

#include "model/VerbaPropertyVisitor.h"

#include <QStringList>

class FolderNode;

// Recomputes tree_path at and below a start node: the root folder's path is
// empty, a package's is its name, every other node's is its parent's plus its
// own name. Parents are set before their children. With undo each change is
// an "update tree path" command (nothing is pushed for an unchanged path);
// without, the raw setter assigns and notifies. Runs on the GUI thread.
class UpdateFullNameVisitor : public VerbaPropertyVisitor
{
public:
    // The running path starts from the start node's own path without its last
    // element, so the start node may sit anywhere in the tree.
    UpdateFullNameVisitor(TreeNode* startNode, FolderNode* root, bool withUndo);
    ~UpdateFullNameVisitor() override;

    void visitTreeNode(TreeNode* node) override;

private:
    QStringList m_path;
    FolderNode* const m_root;
    const bool m_withUndo;
};
