#pragma once

#include "property/Observer.h"
#include "ui/properties/PropertyTreeViewModel.h"

class FolderNode;

// The translation-ID tree's model. A project of one package shows that
// package's contents at the top level; otherwise the packages are the top
// rows. Any change of the root folder's child list rebuilds the model. The
// constructor's build beats WorkPulse (a cancelled pulse throws out of it),
// a rebuild beats it without cancel.
class ConceptTreeViewModel : public PropertyTreeViewModel, public Observer
{
    Q_OBJECT

public:
    ConceptTreeViewModel(FolderNode* rootFolder, PropertyTreeViewSpecification* specification);
    ~ConceptTreeViewModel() override;

    // Picks the root again and rebuilds every row, putting them in place
    // inside a model reset.
    void resetRoot();

    void observableChanged(Observable* observable) override;

private:
    FolderNode* const m_rootFolder;
};
