/*
 * Presents the folder tree as read-only data: subfolders as children and node names as display
 * text.
 */
#include "ui/idtree/CompleterSpec.h"

#include "model/FolderNode.h"
#include "model/TreeNodeList.h"

QList<Property*> CompleterSpec::children(Property* property)
{
    QList<Property*> result;
    // The cast gives null for a null property as well as for one that is no folder, so both yield
    // an empty list.
    auto* folder = dynamic_cast<FolderNode*>(property);
    if (!folder)
        return result;
    TreeNodeList* list = folder->children();
    for (int i = 0; i < list->count(); ++i) {
        if (auto* child = dynamic_cast<FolderNode*>(list->at(i)))
            result << child;
    }
    return result;
}

QVariant CompleterSpec::data(Property* property, int role)
{
    auto* node = dynamic_cast<TreeNode*>(property);
    if (role != Qt::DisplayRole || !node)
        return QVariant();
    return node->name();
}

void CompleterSpec::observe(Property*, Observer*)
{
}

bool CompleterSpec::isEditable(Property*)
{
    return false;
}
