/*
 * Keeps two hash tables, one from stripped requests to results and one from source languages to
 * translator lists. Storing and looking up both go through keyOf(), so the two sides agree on what
 * counts as the same question.
 */
#include "services/translation/TranslationCache.h"

TranslationCache* TranslationCache::instance()
{
    static TranslationCache cache;
    return &cache;
}

TranslationRequest TranslationCache::keyOf(const TranslationRequest& request)
{
    // A copy rather than a new request: masking again would give the same
    // text, and it takes no part in equality or hashing anyway.
    TranslationRequest key = request;
    // Everything else in operator== stays in the key, so a change of mode, formality or context is
    // a miss.
    key.setId(QString());
    key.setTranslation(nullptr);
    return key;
}

bool TranslationCache::lookup(const TranslationRequest& request, TranslationResult& result) const
{
    const auto found = m_results.constFind(keyOf(request));
    if (found == m_results.constEnd())
        return false;
    const QString id = request.id();
    result = *found;
    // The stored result still carries the id and pointer of whoever asked first; both are replaced
    // so that the answer reaches the present caller.
    result.setId(id);
    result.setTranslation(request.translation());
    return true;
}

void TranslationCache::addResult(const TranslationResult& result)
{
    // A result is itself a request, so keyOf() takes just its request part as the key.
    m_results.insert(keyOf(result), result);
}

void TranslationCache::addResults(const QList<TranslationResult>& results)
{
    m_results.reserve(m_results.size() + results.size());
    for (const TranslationResult& result : results)
        addResult(result);
}

bool TranslationCache::availableTranslators(const QString& sourceLanguage, Translators& translators) const
{
    const auto found = m_translators.constFind(sourceLanguage);
    if (found == m_translators.constEnd())
        return false;
    translators = *found;
    return true;
}

void TranslationCache::setAvailableTranslators(const QString& sourceLanguage, const Translators& translators)
{
    m_translators.insert(sourceLanguage, translators);
}

void TranslationCache::clear()
{
    m_results.clear();
    m_translators.clear();
}
