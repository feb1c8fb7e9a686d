#pragma once

#include "property/PropertyVisitorDefault.h"

class ConceptNode;
class FolderNode;
class TreeNode;
class Translation;

// A property visitor with one entry point per class of the translation tree.
// The nodes and translations call these instead of visit(PropertyStruct*)
// when the visitor is one of these; other visitors (writers, cloners) see them
// as plain structs. Packages and file nodes arrive as folders.
//
// The defaults walk the whole subtree depth first, fields in schema order:
// an override that still wants the children calls the default itself.
class VerbaPropertyVisitor : public PropertyVisitorDefault
{
public:
    ~VerbaPropertyVisitor() override;

    // visitStruct on the node.
    virtual void visitTreeNode(TreeNode* node);
    // visitTreeNode on the node.
    virtual void visitFolderNode(FolderNode* node);
    // visitTreeNode on the node.
    virtual void visitConceptNode(ConceptNode* node);
    // visitStruct on the translation.
    virtual void visitTranslation(Translation* translation);
};
