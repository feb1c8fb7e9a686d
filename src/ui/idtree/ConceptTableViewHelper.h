#pragma once

#include "property/Observer.h"
#include "ui/idtree/ConceptTreeViewSpec.h"

#include <memory>

class PropertyListWithoutParentHandling;

// The flat list of every translation ID: rows look as in the tree but show
// the whole ID, and all of them hang below the model's root as one list that
// mirrors the project's IDs in tree order. Any structural change of the tree
// rebuilds that list; the model then changes only the rows that differ.
class ConceptTableViewHelper : public ConceptTreeViewSpec, public Observer
{
public:
    explicit ConceptTableViewHelper(const ProjectPtr& project);
    ~ConceptTableViewHelper() override;

    // The mirror list, for any folder.
    QList<Property*> children(Property* property) override;

    void observableChanged(Observable* observable) override;

private:
    void rebuild();

    // Never the parent of the IDs it holds.
    std::unique_ptr<PropertyListWithoutParentHandling> m_conceptList;
};
