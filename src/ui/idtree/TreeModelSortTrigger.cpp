#include "ui/idtree/TreeModelSortTrigger.h"

#include "core/WorkPulse.h"
#include "model/FolderNode.h"
#include "model/IsPluralizationFolder.h"
#include "model/Project.h"
#include "model/TreeNodeList.h"
#include "property/PropertyValues.h"
#include "ui/idtree/ConceptSortFilterProxy.h"

#include <QSortFilterProxyModel>
#include <QTimer>

TreeModelSortTrigger::TreeModelSortTrigger() = default;

TreeModelSortTrigger::~TreeModelSortTrigger()
{
    // A sort still scheduled falls back to the proxy's own.
    m_pending->runner = nullptr;
}

void TreeModelSortTrigger::setProject(const QSharedPointer<Project>& project, QSortFilterProxyModel* proxy)
{
    if (proxy != m_proxy) {
        // A sort scheduled for the old proxy went with it.
        auto pending = std::make_shared<Pending>();
        pending->runner = std::move(m_pending->runner);
        m_pending = std::move(pending);
    }
    m_proxy = proxy;
    m_watchedNames.clear();
    if (project)
        observeNode(project->folderNode(), &WorkPulse::beat, nullptr);
}

void TreeModelSortTrigger::observeNode(TreeNode* node, void (*beat)(), const TreeNode* changedFolder)
{
    if (!node)
        return;
    // A folder's new children are looked for among its children; the ones
    // already watched are passed over, folders with all they hold: a change
    // below them comes as a notice of its own.
    if (!m_watchedNames.insert(node->nameProperty()).second && node != changedFolder)
        return;
    node->nameProperty()->addObserver(this);
    auto* folder = dynamic_cast<FolderNode*>(node);
    if (!folder)
        return;
    TreeNodeList* children = folder->children();
    children->addObserver(this);
    folder->isPluralizationFolderProperty()->addObserver(this);
    for (int i = 0; i < children->count(); ++i) {
        observeNode(children->at(i), beat, nullptr);
        beat();
    }
}

void TreeModelSortTrigger::observableChanged(Observable* observable)
{
    if (auto* children = dynamic_cast<TreeNodeList*>(observable)) {
        // Children added since the last look get watched too.
        auto* folder = dynamic_cast<FolderNode*>(children->parent());
        observeNode(folder, &WorkPulse::beatWithoutCancel, folder);
        scheduleSort();
    } else if (auto* name = dynamic_cast<PropertyString*>(observable)) {
        // The flat list orders IDs of different folders by their paths.
        auto* proxy = qobject_cast<ConceptSortFilterProxy*>(m_proxy.data());
        if (proxy && dynamic_cast<FolderNode*>(name->parent()))
            proxy->markOrderStale();
        scheduleSort();
    } else if (dynamic_cast<IsPluralizationFolder*>(observable)) {
        scheduleSort();
    }
    discardPendingNotifications();
}

void TreeModelSortTrigger::observableDestroyed(Observable* observable)
{
    // Its address may come back as another node's name.
    m_watchedNames.erase(observable);
}

void TreeModelSortTrigger::scheduleSort()
{
    if (!m_proxy)
        return;
    // A reload merges file after file, each in a bulk operation of its own:
    // one sort after them all is enough.
    if (m_pending->scheduled)
        return;
    m_pending->scheduled = true;
    QSortFilterProxyModel* proxy = m_proxy;
    QTimer::singleShot(0, proxy, [proxy, pending = m_pending] {
        pending->scheduled = false;
        if (pending->runner)
            pending->runner();
        else
            proxy->sort(0, Qt::AscendingOrder);
    });
}
