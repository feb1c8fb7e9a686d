#pragma once

#include "model/FolderNode.h"

// The folder of one translation package, directly below the project's root
// folder; its name is the package name. Kind 3.
class PackageNode : public FolderNode
{
public:
    explicit PackageNode(Project* project);
    ~PackageNode() override;

    int nodeKind() const override;
    QString typeTag() const override;
    bool isPackage() const override;
};
