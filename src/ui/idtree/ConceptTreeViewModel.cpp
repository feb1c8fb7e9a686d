#include "ui/idtree/ConceptTreeViewModel.h"

#include "model/FolderNode.h"
#include "model/TreeNodeList.h"
#include "property/ChangeManager.h"

namespace {

// The single package when there is one, else the root folder. A list element
// of the wrong type throws here.
Property* shownRoot(FolderNode* rootFolder)
{
    TreeNodeList* children = rootFolder->children();
    return children->count() == 1 ? static_cast<Property*>(children->at(0)) : static_cast<Property*>(rootFolder);
}

} // namespace

ConceptTreeViewModel::ConceptTreeViewModel(FolderNode* rootFolder, PropertyTreeViewSpecification* specification)
    : PropertyTreeViewModel(specification)
    , m_rootFolder(rootFolder)
{
    m_rootFolder->children()->addObserver(this);
    // No view shows the model yet, so the first build may keep the window
    // painted; the later ones run inside a reset the views are part of.
    setRootProperty(shownRoot(m_rootFolder), true);
}

ConceptTreeViewModel::~ConceptTreeViewModel()
{
    ChangeManager::instance()->detachObserver(this);
}

void ConceptTreeViewModel::resetRoot()
{
    // The new root is taken before the reset begins: a list element of the
    // wrong type throws here and leaves the views outside a reset.
    Property* root = shownRoot(m_rootFolder);
    beginResetModel();
    setRootProperty(root);
    endResetModel();
}

void ConceptTreeViewModel::observableChanged(Observable*)
{
    resetRoot();
}
