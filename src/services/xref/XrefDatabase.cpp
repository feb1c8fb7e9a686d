#include "services/xref/XrefDatabase.h"

#include "model/Project.h"

XrefDatabase::XrefDatabase() = default;

XrefDatabase::~XrefDatabase() = default;

void XrefDatabase::setProject(const ProjectPtr& project)
{
    m_project = project;
}

bool XrefDatabase::hasXrefs(TreeNode*) const
{
    return false;
}
