#pragma once

#include "property/ComputedPropertyT.h"

#include <QString>

class ConceptNode;
class Project;

// The field "concept_display_name" of a concept: the text under which the ID
// tree shows it, the node's name. It watches the name. Owned by its node.
class ConceptDisplayName : public ComputedPropertyT<QString>
{
public:
    ConceptDisplayName(Project* project, ConceptNode* node);
    ~ConceptDisplayName() override;

protected:
    void attachSources() override;
    void updateSources(Observable* changed) override;
    QString compute() override;

private:
    ConceptNode* const m_node;
};
