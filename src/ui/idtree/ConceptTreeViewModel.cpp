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
    // No view shows the model yet, so the first build may keep the window
    // painted and be cancelled; the later ones keep it painted only.
    setRootProperty(shownRoot(m_rootFolder), true);
    // After the build, so that this model hears of a change before the root
    // item, which also watches the list: the rebuild drops that item, and
    // the rows it would have made first are not made twice.
    m_rootFolder->children()->addObserver(this);
}

ConceptTreeViewModel::~ConceptTreeViewModel()
{
    ChangeManager::instance()->detachObserver(this);
}

void ConceptTreeViewModel::resetRoot()
{
    // The new root is taken before the reset begins: a list element of the
    // wrong type throws here and leaves the views outside a reset.
    resetRootProperty(shownRoot(m_rootFolder));
}

void ConceptTreeViewModel::observableChanged(Observable*)
{
    if (isReleasing())
        return;
    resetRoot();
}
