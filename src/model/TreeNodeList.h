#pragma once

#include "model/TreeNode.h"
#include "property/PropertyListT.h"

// The children list of a folder. Each child is written under its own type tag
// ("concept_node", "folder_node", "file_node", "package_node"), so that a
// reader can rebuild the right class.
class TreeNodeList : public PropertyListT<TreeNode>
{
public:
    TreeNodeList(GProject* project, bool sorted, const QString& itemTag);
    ~TreeNodeList() override;

    // The item's type tag; the list's item tag for an item that is no node.
    QString itemTagOf(Property* item) const override;

    // at() without its checked cast, for the walks over every node of a
    // large tree: the list takes nodes only (PropertyListT checks each add).
    TreeNode* nodeAt(int index) const { return static_cast<TreeNode*>(PropertyList::at(index)); }
};
