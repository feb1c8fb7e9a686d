#pragma once

#include "model/ITranslationIterator.h"

#include <QList>
#include <QStringList>

// The positions behind the translation editor: for each selected concept in
// selection order, for each shown language in display order, each of the
// concept's translations of that language (base first, then plural forms).
// Holds plain pointers and owns nothing. The lists are a copy of the
// concepts' translations at the last rebuild: a reload, an undo or a plural
// form added or removed changes the translations without changing the nodes,
// so the owner calls refresh before each walk and passes the nodes again
// whenever they may have changed; between the two nothing may free a listed
// translation. The positions are built when first asked for, not when the
// nodes or languages are set: a selection of many IDs changes the nodes on
// every click, and most selections are never walked. GUI thread only.
class TranslationIterator : public ITranslationIterator
{
public:
    TranslationIterator();
    ~TranslationIterator() override;

    ConceptNode* currentConcept() const override;
    Translation* currentTranslation() const override;
    bool next() override;
    bool previous() override;
    int setCurrentTranslation(Translation* translation) override;

    // A list with the same pointers in the same order changes nothing;
    // otherwise the positions are rebuilt and the first becomes current.
    void setNodes(const QList<ConceptNode*>& nodes);
    // An equal list changes nothing and gives 0. Otherwise the positions are
    // rebuilt and the translation current before stays current: the result
    // is its new index, or -1 (the first position current) when it is no
    // longer listed.
    int setLanguages(const QStringList& languages);
    // Reads the nodes' translations again. The translation current before
    // stays current when it is still listed (its address is compared, never
    // read); otherwise the first position is. Returns its index, or -1.
    int refresh();

    int count() const;
    int currentIndex() const { return m_current; }

private:
    void rebuild() const;
    void ensureBuilt() const;

    QList<ConceptNode*> m_nodes;
    QStringList m_languages;
    mutable QList<Translation*> m_translations;
    mutable QList<ConceptNode*> m_concepts;
    mutable bool m_stale = false;
    int m_current = 0;
};
