#pragma once

#include "property/ComputedPropertyT.h"

#include <QList>
#include <QString>

class ConceptNode;
class Project;
class Translation;

// The field "concept_display_name" of a concept: the text under which the ID
// tree shows it. Usually the node's name (in gettext projects without its
// " @" context part); for a machine-made ID directly below its package, in a
// format that shows texts in the tree, the simplified primary-language text
// instead. It follows the project's "format" field, primary language and
// auto-generated verdict, the node's name and translations list, and the texts
// of the node's primary-language translations; in a framework whose IDs carry
// plural and context, only the name. Owned by its node; reading it
// the first time throws ErrorDoesNotExist when the project has no "format"
// field. GUI thread only.
class ConceptDisplayName : public ComputedPropertyT<QString>
{
public:
    ConceptDisplayName(Project* project, ConceptNode* node);
    ~ConceptDisplayName() override;

    // Whether the current value is the source text rather than the name.
    bool isSourceText() const;

    void observableDestroyed(Observable* observable) override;

protected:
    void attachSources() override;
    void updateSources(Observable* changed) override;
    QString compute() override;

private:
    // Whether the framework makes the name the only source.
    bool nameAlone() const;
    void stopObservingTexts();

    Project* const m_project;
    ConceptNode* const m_node;
    QList<Translation*> m_primaryTranslations;
    bool m_sourceText = false;
};
