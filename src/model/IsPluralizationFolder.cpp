/*
 * Decides whether a folder's children are all plural-category concepts, and keeps the set of
 * watched names in step with the children list. attachSources registers on the list and fills the
 * set; a later change of the list makes updateSources rebuild it. compute reads the tree afresh
 * and never relies on the watched names.
 */
#include "model/IsPluralizationFolder.h"

#include "model/ConceptNode.h"
#include "model/FolderNode.h"
#include "model/ModelConstants.h"
#include "model/Project.h"

IsPluralizationFolder::IsPluralizationFolder(Project* project, FolderNode* folder)
    : ComputedPropertyT<bool>(project, QStringLiteral("is_pluralization_folder"))
    , m_folder(folder)
{
}

IsPluralizationFolder::~IsPluralizationFolder()
{
    if (ChangeManager* changes = ChangeManager::existingInstance())
        changes->detachObserver(this);
}

void IsPluralizationFolder::observableDestroyed(Observable* observable)
{
    // A name goes with its node; forget it so nothing reaches the dead object.
    m_observedNames.removeIf([observable](PropertyString* name) { return static_cast<Observable*>(name) == observable; });
}

void IsPluralizationFolder::attachSources()
{
    m_folder->children()->addObserver(this);
    updateSources(m_folder->children());
}

void IsPluralizationFolder::updateSources(Observable* changed)
{
    const TreeNodeList* children = m_folder->children();
    // A rename does not change which children exist, so the watched set stays as it is.
    if (changed != static_cast<const Observable*>(children))
        return;
    // Dropped before the size check, so a folder that has grown too large is left watching no
    // names.
    stopObservingNames();
    // A sixth child makes compute false whatever the names are.
    if (children->count() > ModelConstants::pluralCategories().size())
        return;
    for (int i = 0; i < children->count(); ++i) {
        const TreeNode* child = children->at(i);
        if (!child->isConcept())
            continue;
        PropertyString* name = child->nameProperty();
        name->addObserver(this);
        m_observedNames.append(name);
    }
}

bool IsPluralizationFolder::compute()
{
    const TreeNodeList* children = m_folder->children();
    const QStringList& categories = ModelConstants::pluralCategories();
    if (children->count() > categories.size())
        return false;
    for (int i = 0; i < children->count(); ++i) {
        const TreeNode* child = children->at(i);
        if (!child->isConcept() || !categories.contains(child->name(), Qt::CaseSensitive))
            return false;
    }
    return true;
}

void IsPluralizationFolder::stopObservingNames()
{
    for (PropertyString* name : std::as_const(m_observedNames))
        name->removeObserver(this);
    m_observedNames.clear();
}
