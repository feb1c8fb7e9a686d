/*
 * Chains the default entry points, so that an override of visitTreeNode also receives folders and
 * concepts, while translations go straight to visitStruct.
 */
#include "model/VerbaPropertyVisitor.h"

#include "model/ConceptNode.h"
#include "model/FolderNode.h"
#include "model/Translation.h"

VerbaPropertyVisitor::~VerbaPropertyVisitor() = default;

void VerbaPropertyVisitor::visitTreeNode(TreeNode* node)
{
    visitStruct(node);
}

void VerbaPropertyVisitor::visitFolderNode(FolderNode* node)
{
    visitTreeNode(node);
}

void VerbaPropertyVisitor::visitConceptNode(ConceptNode* node)
{
    visitTreeNode(node);
}

void VerbaPropertyVisitor::visitTranslation(Translation* translation)
{
    visitStruct(translation);
}
