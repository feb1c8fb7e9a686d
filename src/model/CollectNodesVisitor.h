#pragma once

#include "model/VerbaPropertyVisitor.h"

#include <QList>
#include <QStringList>

class ConceptNode;
class FolderNode;
class TreeNode;

// The folders (packages and file nodes included) and concepts at and below a
// start node, depth first in the order of each folder's children; the start
// node itself is collected. The walk runs in the constructor: the object is a
// snapshot that later tree changes do not update. It owns no node. It does
// not go into a concept's fields (its translations).
class CollectNodesVisitor : public VerbaPropertyVisitor
{
public:
    explicit CollectNodesVisitor(TreeNode* startNode);
    ~CollectNodesVisitor() override;

    QList<FolderNode*> folderNodes() const { return m_folders; }
    QList<ConceptNode*> conceptNodes() const { return m_concepts; }
    // Folders and concepts interleaved in walk order.
    QList<TreeNode*> allNodes() const { return m_nodes; }
    // The tree_path of every collected concept, in the order of conceptNodes().
    QList<QStringList> conceptTreePaths() const;

    static QList<ConceptNode*> collectConceptNodes(TreeNode* startNode);

    void visitFolderNode(FolderNode* node) override;
    void visitConceptNode(ConceptNode* node) override;

private:
    QList<FolderNode*> m_folders;
    QList<ConceptNode*> m_concepts;
    QList<TreeNode*> m_nodes;
};
