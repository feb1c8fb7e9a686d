#pragma once

#include "core/IAbortCheck.h"
#include "project/IProjectFollower.h"
#include "property/Observer.h"
#include "services/xref/FileWatcher.h"
#include "services/xref/IXrefCheck.h"
#include "services/xref/XrefTable.h"
#include "services/xref/Xreference.h"

#include <QFutureWatcher>
#include <QList>
#include <QMap>
#include <QObject>
#include <QRegularExpression>
#include <QSharedPointer>
#include <QStringList>

#include <atomic>
#include <cstdint>

class Project;
using ProjectPtr = QSharedPointer<Project>;

// The reference index of the open project: where the application's source
// files use each translation ID. Lives as long as the project controller,
// which creates it without a parent and hands it every project it attaches.
// It follows the project's source root; the file watcher lists the sources
// and every change set is scanned on a worker thread, one scan at a time,
// later change sets queued in arrival order. Lookups answer from the table of
// the last finished scan. GUI thread only, except abortRequested, which
// background scans call from worker threads.
class XrefDatabase : public QObject, public Observer, public IAbortCheck, public IXrefCheck, public IProjectFollower
{
    Q_OBJECT

public:
    XrefDatabase();
    // Stops and waits for the running scans; emits nothing.
    ~XrefDatabase() override;

    // Attaches the project (null detaches) and, for a project, starts a scan at
    // once; the previous one is released. The table and the watcher's file
    // states stay, so the next listing reports what differs from the last one.
    void setProject(const ProjectPtr& project) override;
    // Null until the first setProject.
    ProjectPtr project() const { return m_project; }

    // Registered with the source root property only: follows the new root.
    void observableChanged(Observable* observable) override;

    // 0 while the index lives, 2 from the first moment of its destruction, so
    // that scans still running then stop at their next check. Any thread.
    int abortRequested() const override { return m_abortFlag.load(); }

    XrefState xrefState() const override { return m_state; }
    XrefState state() const { return m_state; }
    // Emits stateChanged when the state differs.
    void setState(XrefState state);
    // False for a null node and for an ID the source code does not use.
    bool hasXrefs(TreeNode* node) const override;

    // How the node's ID is written in source code: without the package, and
    // for gettext the message text alone. Empty for a null node.
    QString nodeKey(TreeNode* node) const;
    // The usages of the ID, sorted by file path and position; besides the ID
    // itself, its plural stem, its C-escaped form and, where the framework lets
    // code leave it out, the ID without its namespace.
    QList<Xreference> references(const QString& id) const;
    QList<Xreference> references(TreeNode* node) const;

    // Every ID the source code uses, once each, sorted case-sensitively.
    QStringList referencedIds() const { return m_referencedIds; }
    // Stores the IDs sorted and without duplicates, for callers and tests that
    // stand in for a scan; the next scan that changes the table replaces them.
    void setReferencedIds(const QStringList& ids);

signals:
    void stateChanged(XrefState state);
    // A scan of the source files has ended and no change set is queued.
    void refreshFinished();

public slots:
    // Scanning at once; lists the current source root again and scans what changed.
    void refreshAsync();
    void onFilesUpdated(const FileWatcher::FileChanges& changes);
    void onAsyncRefreshFinished();

private:
    using Table = XrefTable;

    QList<Xreference> lookup(const QString& key) const;

    ProjectPtr m_project;
    XrefState m_state = XrefState::Initializing;
    // Written on the GUI thread, read by worker threads.
    std::atomic<std::int32_t> m_abortFlag{0};
    QList<FileWatcher::FileChanges> m_pendingChanges;
    Table m_references;
    FileWatcher m_watcher;
    QRegularExpression m_usageExpression;
    QMap<QString, QRegularExpression> m_namedExpressions;
    // The expressions the last started scan used (pattern texts and options):
    // a scan with other ones must read every file again, not only the changed.
    QStringList m_lastScanExpressions;
    bool m_scanStarted = false;
    int m_sourceFileCount = 0;
    // Until the scan's result is taken over; see FileWatcher::isRefreshing.
    bool m_scanInFlight = false;
    QFutureWatcher<Table> m_scanWatcher;
    QStringList m_referencedIds;
};
