/*
 * Matches the texts of a batch reply to the requests that asked for them. The constructor for a
 * finished job maps each request's key to its position; addTranslation() looks a key up, creates
 * the result on the first text and appends later ones to it. The positions index m_requests and
 * m_results, so neither list may be reordered or lose elements.
 */
#include "services/translation/BatchTranslationResult.h"

#include "core/GLogStream.h"

#include <algorithm>

// The job id must not be empty, because isRunning() goes by it.
BatchTranslationResult::BatchTranslationResult(const QString& jobId, int processedTranslations)
    : m_jobId(jobId)
    , m_processedTranslations(processedTranslations)
{
}

BatchTranslationResult::BatchTranslationResult(const QList<TranslationRequest>& requests)
    : m_requests(requests)
{
    // The requests stay in the caller's list, which this shares: only their
    // places are hashed, and a result is made where a text comes back.
    m_places.reserve(requests.size());
    for (qsizetype i = 0; i < requests.size(); ++i) {
        const TranslationRequest& request = requests.at(i);
        // insert() overwrites the entry of an equal key, so the last such request wins.
        m_places.insert(batchKey(request.id(), request.targetLanguage(), request.origin()), Place{i, -1});
    }
}

QString BatchTranslationResult::batchKey(const QString& id, const QString& language, const QString& origin)
{
    // Filled in place: a finished batch builds two keys per text.
    QString key(id.size() + language.size() + origin.size() + 2, Qt::Uninitialized);
    QChar* cursor = key.data();
    const auto put = [&cursor](const QString& part) {
        std::copy_n(part.constData(), part.size(), cursor);
        cursor += part.size();
    };
    put(id);
    *cursor++ = QLatin1Char('/');
    put(language);
    *cursor++ = QLatin1Char('/');
    put(origin);
    return key;
}

void BatchTranslationResult::addTranslation(const QString& id, const QString& language, const QString& origin,
                                            const QString& text)
{
    addTranslation(batchKey(id, language, origin), text);
}

void BatchTranslationResult::addTranslation(const QString& key, const QString& text)
{
    const auto place = m_places.find(key);
    if (place == m_places.end()) {
        G_LOG_CAT(GLogLevels::Warning, "BatchTranslationResult") << "unexpected translation result:" << key;
        return;
    }
    if (place->result < 0) {
        if (m_results.isEmpty())
            m_results.reserve(m_requests.size());
        // Taken before the append, the size is the new element's index.
        place->result = m_results.size();
        m_results.append(TranslationResult(m_requests.at(place->request)));
    }
    m_results[place->result].addTranslation(text);
}
