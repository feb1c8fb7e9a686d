#pragma once

#include "services/xref/XrefState.h"

class TreeNode;

// What views and filters ask the reference index: its state, and whether the
// source code uses a node's translation ID at all. Implementations are never
// deleted through this interface. GUI thread only.
class IXrefCheck
{
public:
    virtual XrefState xrefState() const = 0;
    // False for a null node and for an ID without references.
    virtual bool hasXrefs(TreeNode* node) const = 0;

protected:
    ~IXrefCheck() = default;
};
