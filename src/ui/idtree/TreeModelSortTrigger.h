#pragma once

#include "property/Observer.h"

#include <QPointer>
#include <QSharedPointer>

#include <functional>
#include <memory>
#include <unordered_set>

class Project;
class QSortFilterProxyModel;
class TreeNode;

// Sorts an ID view's proxy again after names or folder contents changed: the
// proxy does not sort by itself, and sorting inside a change notification
// would reorder rows while the models are still catching up. The sort runs
// from a zero-delay timer; within one bulk operation the first notice is
// enough. GUI thread only.
class TreeModelSortTrigger : public Observer
{
public:
    TreeModelSortTrigger();
    ~TreeModelSortTrigger() override;

    // Watches the project's tree for the proxy, which is not owned; nothing
    // is scheduled once it is gone. Nodes of an earlier project are not
    // detached: their notices end with them. Beats WorkPulse between nodes.
    void setProject(const QSharedPointer<Project>& project, QSortFilterProxyModel* proxy);
    // Runs the scheduled sort in place of the proxy's sort(0), e.g. to put it
    // off while nobody sees the rows.
    void setSortRunner(std::function<void()> runner) { m_pending->runner = std::move(runner); }

    void observableChanged(Observable* observable) override;
    void observableDestroyed(Observable* observable) override;

private:
    // The node's name and, for folders, their child list, their plural flag
    // and every child below them, calling beat between children: WorkPulse's
    // beat outside change notices, its beat without cancel inside them.
    // changedFolder: the folder whose children changed, looked through
    // although it is watched already.
    void observeNode(TreeNode* node, void (*beat)(), const TreeNode* changedFolder);
    void scheduleSort();

    QPointer<QSortFilterProxyModel> m_proxy;
    // The names watched so far.
    std::unordered_set<const Observable*> m_watchedNames;
    // Shared with the scheduled sort, which may outlive this trigger.
    struct Pending
    {
        bool scheduled = false;
        std::function<void()> runner;
    };
    std::shared_ptr<Pending> m_pending = std::make_shared<Pending>();
};
