#include "model/ConceptDisplayName.h"

#include "model/ConceptNode.h"
#include "model/Project.h"

ConceptDisplayName::ConceptDisplayName(Project* project, ConceptNode* node)
    : ComputedPropertyT<QString>(project, QStringLiteral("concept_display_name"))
    , m_node(node)
{
}

ConceptDisplayName::~ConceptDisplayName() = default;

void ConceptDisplayName::attachSources()
{
    m_node->nameProperty()->addObserver(this);
}

void ConceptDisplayName::updateSources(Observable*)
{
    // The name is the only source, observed for the node's whole life.
}

QString ConceptDisplayName::compute()
{
    return m_node->name();
}
