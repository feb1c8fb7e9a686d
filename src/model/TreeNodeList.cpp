/*
 * A list of tree nodes that takes each item's tag from the node itself, so different kinds can
 * share one list.
 */
#include "model/TreeNodeList.h"

TreeNodeList::TreeNodeList(GProject* project, bool sorted, const QString& itemTag)
    : PropertyListT<TreeNode>(project, sorted, itemTag)
{
}

TreeNodeList::~TreeNodeList() = default;

QString TreeNodeList::itemTagOf(Property* item) const
{
    if (const auto* node = dynamic_cast<const TreeNode*>(item))
        return node->typeTag();
    return PropertyList::itemTagOf(item);
}
