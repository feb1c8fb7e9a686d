#pragma once

#include "services/xref/IAbortCheck.h"
#include "services/xref/IXrefCheck.h"

#include <QObject>
#include <QSharedPointer>
#include <QStringList>

#include <atomic>
#include <cstdint>

class Project;
using ProjectPtr = QSharedPointer<Project>;

// The reference index of the open project: where the application's source
// files use each translation ID. Lives as long as the project controller,
// which creates it without a parent and hands it every project it attaches.
// GUI thread only, except abortRequested, which background scans call from
// worker threads.
class XrefDatabase : public QObject, public IAbortCheck, public IXrefCheck
{
    Q_OBJECT

public:
    XrefDatabase();
    ~XrefDatabase() override;

    // Attaches the project; the previous one is released.
    void setProject(const ProjectPtr& project);
    // Null until the first setProject.
    ProjectPtr project() const { return m_project; }

    // 0 while the index lives, 2 from the first moment of its destruction, so
    // that scans still running then stop at their next check. Any thread.
    int abortRequested() const override { return m_abortFlag.load(); }

    XrefState xrefState() const override { return m_state; }
    XrefState state() const { return m_state; }
    // Emits stateChanged when the state differs.
    void setState(XrefState state);
    // No scan fills the reference table yet, so no ID is used; false for a
    // null node in any case.
    bool hasXrefs(TreeNode* node) const override;

    // Every ID the source code uses, once each, sorted case-sensitively.
    QStringList referencedIds() const { return m_referencedIds; }
    // Stores the IDs sorted and without duplicates; the scan that fills them
    // is not there yet, so tests and callers set them directly.
    void setReferencedIds(const QStringList& ids);

signals:
    void stateChanged(XrefState state);
    // A scan of the source files has ended.
    void refreshFinished();

public slots:
    // Scanning at once; the result follows on a later event-loop pass. With
    // no scan of the source files yet, it tells only whether a source root
    // is set.
    void refreshAsync();

private:
    ProjectPtr m_project;
    XrefState m_state = XrefState::Initializing;
    // Written on the GUI thread, read by worker threads.
    std::atomic<std::int32_t> m_abortFlag{0};
    QStringList m_referencedIds;
};
