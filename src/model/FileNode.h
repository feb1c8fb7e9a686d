#pragma once

#include "model/FolderNode.h"

// The folder of one translation file (a namespace) when the framework keeps a
// folder per language with one file per namespace (file mode 1): the children
// of a package node are then file nodes. Its name is the file name without
// extension. Kind 2.
class FileNode : public FolderNode
{
public:
    explicit FileNode(Project* project);
    ~FileNode() override;

    int nodeKind() const override;
    QString typeTag() const override;
    bool isFile() const override;
};
