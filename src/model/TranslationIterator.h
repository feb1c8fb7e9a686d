#pragma once

#include "model/ITranslationIterator.h"

#include <QList>
#include <QStringList>

// The positions behind the translation editor: for each selected concept in
// selection order, for each shown language in display order, each of the
// concept's translations of that language (base first, then plural forms).
// Holds plain pointers and owns nothing: its owner rebuilds it whenever the
// selection changes, so it never outlives the nodes it lists. GUI thread only.
class TranslationIterator : public ITranslationIterator
{
public:
    TranslationIterator();
    ~TranslationIterator() override;

    ConceptNode* currentConcept() const override;
    Translation* currentTranslation() const override;
    bool next() override;
    int setCurrentTranslation(Translation* translation) override;

    // A list with the same pointers in the same order changes nothing;
    // otherwise the positions are rebuilt and the first becomes current.
    void setNodes(const QList<ConceptNode*>& nodes);
    // An equal list changes nothing and gives 0. Otherwise the positions are
    // rebuilt and the translation current before stays current: the result
    // is its new index, or -1 (the first position current) when it is no
    // longer listed.
    int setLanguages(const QStringList& languages);

    int count() const { return int(m_translations.size()); }
    int currentIndex() const { return m_current; }

private:
    void rebuild();

    QList<ConceptNode*> m_nodes;
    QStringList m_languages;
    QList<Translation*> m_translations;
    QList<ConceptNode*> m_concepts;
    int m_current = 0;
};
