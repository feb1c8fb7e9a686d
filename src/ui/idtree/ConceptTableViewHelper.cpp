#include "ui/idtree/ConceptTableViewHelper.h"

#include "model/ConceptNode.h"
#include "model/FolderNode.h"
#include "model/TreeNodeList.h"
#include "property/ChangeManager.h"
#include "property/PropertyListWithoutParentHandling.h"

namespace {

// Depth first, each folder's children in list order: the IDs of plural
// folders are rows like any other. Observes every folder's child list on the
// way, in the same walk: a second one would look at every ID again.
void collectConcepts(const FolderNode* folder, PropertyList::Items& concepts, Observer* observer)
{
    TreeNodeList* children = folder->children();
    children->addObserver(observer);
    for (int i = 0; i < children->count(); ++i) {
        // The list holds its children: only a concept's reference is copied.
        const auto* child = dynamic_cast<const TreeNode*>(children->PropertyList::at(i));
        if (!child)
            continue;
        if (child->isConcept())
            concepts.append(children->PropertyList::sharedAt(i));
        else if (child->isFolder())
            collectConcepts(static_cast<const FolderNode*>(child), concepts, observer);
    }
}

} // namespace

ConceptTableViewHelper::ConceptTableViewHelper(const ProjectPtr& project)
    : ConceptTreeViewSpec(project)
    , m_conceptList(std::make_unique<PropertyListWithoutParentHandling>(project.data()))
{
    m_showFullIds = true;
    rebuild();
}

ConceptTableViewHelper::~ConceptTableViewHelper()
{
    // Before the list goes, so its last notice reaches nobody here.
    ChangeManager::instance()->detachObserver(this);
    m_conceptList.reset();
}

QList<Property*> ConceptTableViewHelper::children(Property* property)
{
    if (dynamic_cast<FolderNode*>(property))
        return {m_conceptList.get()};
    return {};
}

void ConceptTableViewHelper::observableChanged(Observable*)
{
    rebuild();
}

void ConceptTableViewHelper::rebuild()
{
    PropertyList::Items concepts;
    // A reservation, not a limit.
    concepts.reserve(10000);
    collectConcepts(m_project->folderNode(), concepts, this);
    // One step, no undo, parents untouched; the model's item compares the
    // whole list with its rows.
    m_conceptList->assignItems(concepts);
    // The other folders' notices of this bulk operation would only rebuild
    // the same list again.
    discardPendingNotifications();
}
