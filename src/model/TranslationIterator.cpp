/*
 * Lays the translations of the set concepts and languages out as one flat ring and walks it with a
 * single index. A new node list only marks the layout stale and resets the index; the accessors
 * build it when first asked. A change of languages or a refresh notes the current translation,
 * lays everything out again and looks that pointer up in the result.
 */
#include "model/TranslationIterator.h"

#include "model/ConceptNode.h"
#include "model/Translation.h"

TranslationIterator::TranslationIterator() = default;

TranslationIterator::~TranslationIterator() = default;

ConceptNode* TranslationIterator::currentConcept() const
{
    ensureBuilt();
    return m_concepts.isEmpty() ? nullptr : m_concepts.at(m_current);
}

Translation* TranslationIterator::currentTranslation() const
{
    ensureBuilt();
    return m_translations.isEmpty() ? nullptr : m_translations.at(m_current);
}

int TranslationIterator::count() const
{
    ensureBuilt();
    return int(m_translations.size());
}

bool TranslationIterator::next()
{
    ensureBuilt();
    if (m_translations.isEmpty())
        return false;
    // Wraps at the end: with 3 positions, index 2 goes to (2 + 1) % 3 = 0. The empty case must
    // leave before this, as a remainder by zero is undefined.
    m_current = (m_current + 1) % int(m_translations.size());
    return true;
}

bool TranslationIterator::previous()
{
    ensureBuilt();
    if (m_translations.isEmpty())
        return false;
    // Adding size - 1 keeps the dividend from going negative: at index 0 of 3 it gives 2 % 3 = 2,
    // the last position.
    m_current = (m_current + int(m_translations.size()) - 1) % int(m_translations.size());
    return true;
}

int TranslationIterator::setCurrentTranslation(Translation* translation)
{
    ensureBuilt();
    const int index = int(m_translations.indexOf(translation));
    if (index >= 0)
        m_current = index;
    return index;
}

void TranslationIterator::setNodes(const QList<ConceptNode*>& nodes)
{
    // Qt 6.4 compares two empty lists with a memcmp of a null pointer when
    // one of them was never allocated, which the sanitizer build reports.
    if (nodes.size() == m_nodes.size() && (nodes.isEmpty() || nodes == m_nodes))
        return;
    m_nodes = nodes;
    m_stale = true;
    m_current = 0;
}

int TranslationIterator::setLanguages(const QStringList& languages)
{
    if (languages == m_languages)
        return 0;
    // Has to come before m_languages changes, since a stale layout is built here from the old
    // languages.
    Translation* remembered = currentTranslation();
    m_languages = languages;
    m_stale = true;
    m_current = 0;
    return setCurrentTranslation(remembered);
}

int TranslationIterator::refresh()
{
    // Not yet built: the first position is current, as a build gives it.
    if (m_stale) {
        ensureBuilt();
        return m_translations.isEmpty() ? -1 : 0;
    }
    Translation* remembered = currentTranslation();
    rebuild();
    m_current = 0;
    return setCurrentTranslation(remembered);
}

void TranslationIterator::ensureBuilt() const
{
    if (m_stale)
        rebuild();
}

void TranslationIterator::rebuild() const
{
    m_stale = false;
    m_translations.clear();
    m_concepts.clear();
    // Both lists grow in step, so m_current names a translation and its concept at once.
    for (ConceptNode* concept : std::as_const(m_nodes)) {
        for (const QString& language : std::as_const(m_languages)) {
            for (Translation* translation : concept->translations(language)) {
                m_translations.append(translation);
                m_concepts.append(concept);
            }
        }
    }
}
