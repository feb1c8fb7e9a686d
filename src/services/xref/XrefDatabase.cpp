#include "services/xref/XrefDatabase.h"

#include "model/Project.h"

#include <algorithm>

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

void XrefDatabase::setState(XrefState state)
{
    if (state == m_state)
        return;
    m_state = state;
    emit stateChanged(state);
}

void XrefDatabase::setReferencedIds(const QStringList& ids)
{
    QStringList sorted = ids;
    sorted.sort(Qt::CaseSensitive);
    sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
    m_referencedIds = sorted;
}
