#include "services/xref/XrefDatabase.h"

#include "model/Project.h"

#include <QTimer>

#include <algorithm>

XrefDatabase::XrefDatabase()
{
    // stateChanged is connected across threads and by name; the registration
    // in XrefState.cpp may not be linked into a program that never names a state.
    qRegisterMetaType<XrefState>("XrefState");
}

XrefDatabase::~XrefDatabase()
{
    // First, before any member goes: whatever still scans for this index stops.
    m_abortFlag.store(2);
}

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

void XrefDatabase::refreshAsync()
{
    setState(XrefState::Scanning);
    QTimer::singleShot(0, this, [this] {
        const bool hasRoot = m_project && !m_project->sourceRootDir().isEmpty();
        setState(hasRoot ? XrefState::NoSourcesFound : XrefState::NoSourceRootSet);
        emit refreshFinished();
    });
}
