#pragma once

#include "services/xref/IXrefCheck.h"

#include <QObject>
#include <QSharedPointer>

class Project;
using ProjectPtr = QSharedPointer<Project>;

// The reference index of the open project: where the application's source
// files use each translation ID. Lives as long as the project controller,
// which creates it without a parent and hands it every project it attaches.
// GUI thread only.
class XrefDatabase : public QObject, public IXrefCheck
{
    Q_OBJECT

public:
    XrefDatabase();
    ~XrefDatabase() override;

    // Attaches the project; the previous one is released.
    void setProject(const ProjectPtr& project);
    // Null until the first setProject.
    ProjectPtr project() const { return m_project; }

    XrefState xrefState() const override { return m_state; }
    // No scan fills the reference table yet, so no ID is used.
    bool hasXrefs(TreeNode* node) const override;

private:
    ProjectPtr m_project;
    XrefState m_state = XrefState::Initializing;
};
