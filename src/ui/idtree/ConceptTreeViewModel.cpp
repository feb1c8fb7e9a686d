#include "ui/idtree/ConceptTreeViewModel.h"

#include "model/FolderNode.h"
#include "model/TreeNodeList.h"
#include "property/ChangeManager.h"

ConceptTreeViewModel::ConceptTreeViewModel(FolderNode* rootFolder, PropertyTreeViewSpecification* specification)
    : PropertyTreeViewModel(specification)
    , m_rootFolder(rootFolder)
{
    m_rootFolder->children()->addObserver(this);
    resetRoot();
}

ConceptTreeViewModel::~ConceptTreeViewModel()
{
    ChangeManager::instance()->detachObserver(this);
}

void ConceptTreeViewModel::resetRoot()
{
    // The new root is taken before the reset begins: a list element of the
    // wrong type throws here and leaves the views outside a reset.
    TreeNodeList* children = m_rootFolder->children();
    Property* root = children->count() == 1 ? static_cast<Property*>(children->at(0))
                                            : static_cast<Property*>(m_rootFolder);
    beginResetModel();
    setRootProperty(root);
    endResetModel();
}

void ConceptTreeViewModel::observableChanged(Observable*)
{
    resetRoot();
}
