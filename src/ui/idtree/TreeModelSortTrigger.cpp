#include "ui/idtree/TreeModelSortTrigger.h"

#include "core/WorkPulse.h"
#include "model/FolderNode.h"
#include "model/IsPluralizationFolder.h"
#include "model/Project.h"
#include "model/TreeNodeList.h"
#include "property/PropertyValues.h"

#include <QSortFilterProxyModel>
#include <QTimer>

TreeModelSortTrigger::TreeModelSortTrigger() = default;

TreeModelSortTrigger::~TreeModelSortTrigger() = default;

void TreeModelSortTrigger::setProject(const QSharedPointer<Project>& project, QSortFilterProxyModel* proxy)
{
    m_proxy = proxy;
    if (project)
        observeNode(project->folderNode(), true);
}

void TreeModelSortTrigger::observeNode(TreeNode* node, bool beating)
{
    if (!node)
        return;
    node->nameProperty()->addObserver(this);
    auto* folder = dynamic_cast<FolderNode*>(node);
    if (!folder)
        return;
    TreeNodeList* children = folder->children();
    children->addObserver(this);
    folder->isPluralizationFolderProperty()->addObserver(this);
    for (int i = 0; i < children->count(); ++i) {
        observeNode(children->at(i), beating);
        if (beating)
            WorkPulse::beat();
    }
}

void TreeModelSortTrigger::observableChanged(Observable* observable)
{
    if (auto* children = dynamic_cast<TreeNodeList*>(observable)) {
        // Children added since the last look get watched too.
        observeNode(dynamic_cast<FolderNode*>(children->parent()), false);
        scheduleSort();
    } else if (dynamic_cast<PropertyString*>(observable) || dynamic_cast<IsPluralizationFolder*>(observable)) {
        scheduleSort();
    }
    discardPendingNotifications();
}

void TreeModelSortTrigger::observableDestroyed(Observable*)
{
}

void TreeModelSortTrigger::scheduleSort()
{
    if (!m_proxy)
        return;
    QSortFilterProxyModel* proxy = m_proxy;
    QTimer::singleShot(0, proxy, [proxy] { proxy->sort(0, Qt::AscendingOrder); });
}
