#pragma once

#include "services/translation/TranslationRequest.h"
#include "services/translation/TranslationResult.h"
#include "services/translation/Translators.h"

#include <QHash>
#include <QList>
#include <QString>

// Every machine translation and translator list the online service delivered
// in this run, so no question goes out twice; shared by all translation
// services. Holds successes only, never trimmed. Results are keyed by their
// request without id and translation pointer, so the same text asked for
// another translation ID is a hit. GUI thread only, no lock.
class TranslationCache
{
public:
    // Created on first use, destroyed at exit.
    static TranslationCache* instance();

    // On a hit, result becomes the stored one carrying request's id and
    // translation pointer; on a miss it is left alone.
    bool lookup(const TranslationRequest& request, TranslationResult& result) const;
    // Replaces what an equal key held; an empty list of texts is stored too.
    void addResult(const TranslationResult& result);
    void addResults(const QList<TranslationResult>& results);

    // Source language codes compare exactly, case included.
    bool availableTranslators(const QString& sourceLanguage, Translators& translators) const;
    void setAvailableTranslators(const QString& sourceLanguage, const Translators& translators);

    // Forgets everything, for tests that need a cold cache.
    void clear();

private:
    static TranslationRequest keyOf(const TranslationRequest& request);

    QHash<TranslationRequest, TranslationResult> m_results;
    QHash<QString, Translators> m_translators;
};
