#include "model/CollectNodesVisitor.h"

#include "model/ConceptNode.h"
#include "model/FolderNode.h"

CollectNodesVisitor::CollectNodesVisitor(TreeNode* startNode)
{
    if (startNode)
        startNode->accept(this);
}

CollectNodesVisitor::~CollectNodesVisitor() = default;

QList<QStringList> CollectNodesVisitor::conceptTreePaths() const
{
    QList<QStringList> paths;
    paths.reserve(m_concepts.size());
    for (const ConceptNode* concept : m_concepts)
        paths.append(concept->treePath());
    return paths;
}

QList<ConceptNode*> CollectNodesVisitor::collectConceptNodes(TreeNode* startNode)
{
    return CollectNodesVisitor(startNode).m_concepts;
}

void CollectNodesVisitor::visitFolderNode(FolderNode* node)
{
    m_folders.append(node);
    m_nodes.append(node);
    visitStruct(node);
}

void CollectNodesVisitor::visitConceptNode(ConceptNode* node)
{
    m_concepts.append(node);
    m_nodes.append(node);
    // Not into its fields: no node lies below a concept, and the fields of
    // its translations would be nearly all of a large tree's walk.
}
