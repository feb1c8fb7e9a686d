/*
 * A folder that differs from its base only in its kind, its type tag and its answer to isFile().
 */
#include "model/FileNode.h"

#include "model/ModelConstants.h"

FileNode::FileNode(Project* project)
    : FolderNode(project)
{
}

FileNode::~FileNode() = default;

int FileNode::nodeKind() const
{
    return 2;
}

QString FileNode::typeTag() const
{
    return QString(ModelConstants::fileNodeTypeTag);
}

bool FileNode::isFile() const
{
    return true;
}
