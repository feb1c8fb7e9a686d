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
};
