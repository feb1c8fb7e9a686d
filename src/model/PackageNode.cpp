/*
 * Sets packages apart from other folders by overriding the kind, the type tag and the package test
 * of FolderNode.
 */
#include "model/PackageNode.h"

#include "model/ModelConstants.h"

PackageNode::PackageNode(Project* project)
    : FolderNode(project)
{
}

PackageNode::~PackageNode() = default;

int PackageNode::nodeKind() const
{
    return 3;
}

QString PackageNode::typeTag() const
{
    return QString(ModelConstants::packageNodeTypeTag);
}

bool PackageNode::isPackage() const
{
    return true;
}
