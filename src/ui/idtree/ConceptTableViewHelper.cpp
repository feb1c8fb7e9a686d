#include "ui/idtree/ConceptTableViewHelper.h"

#include "model/ConceptNode.h"
#include "model/FolderNode.h"
#include "model/TreeNodeList.h"
#include "property/ChangeManager.h"
#include "property/PropertyListWithoutParentHandling.h"

namespace {

// Depth first, each folder's children in list order: the IDs of plural
// folders are rows like any other.
void collectConcepts(const FolderNode* folder, PropertyList::Items& concepts)
{
    const TreeNodeList* children = folder->children();
    for (int i = 0; i < children->count(); ++i) {
        // The list holds its children: only a concept's reference is copied.
        const Property* child = children->PropertyList::at(i);
        if (dynamic_cast<const ConceptNode*>(child))
            concepts.append(children->PropertyList::sharedAt(i));
        else if (const auto* sub = dynamic_cast<const FolderNode*>(child))
            collectConcepts(sub, concepts);
    }
}

} // namespace

ConceptTableViewHelper::ConceptTableViewHelper(const ProjectPtr& project)
    : ConceptTreeViewSpec(project)
    , m_conceptList(std::make_unique<PropertyListWithoutParentHandling>(project.data()))
{
    m_showFullIds = true;
    observeFolders(m_project->folderNode());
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

void ConceptTableViewHelper::observeFolders(FolderNode* folder)
{
    TreeNodeList* children = folder->children();
    children->addObserver(this);
    for (int i = 0; i < children->count(); ++i) {
        if (auto* sub = dynamic_cast<FolderNode*>(children->PropertyList::at(i)))
            observeFolders(sub);
    }
}

void ConceptTableViewHelper::rebuild()
{
    PropertyList::Items concepts;
    // A reservation, not a limit.
    concepts.reserve(10000);
    collectConcepts(m_project->folderNode(), concepts);
    // One step, no undo, parents untouched; the model's item compares the
    // whole list with its rows.
    m_conceptList->assignItems(concepts);
    observeFolders(m_project->folderNode());
    // The other folders' notices of this bulk operation would only rebuild
    // the same list again.
    discardPendingNotifications();
}
