#include "services/translation/BatchTranslationResult.h"

#include "core/GLogStream.h"

#include <algorithm>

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
    m_requestAt.reserve(requests.size());
    for (qsizetype i = 0; i < requests.size(); ++i) {
        const TranslationRequest& request = requests.at(i);
        m_requestAt.insert(batchKey(request.id(), request.targetLanguage(), request.origin()), i);
    }
    m_resultAt.assign(size_t(requests.size()), -1);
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
    const auto request = m_requestAt.constFind(key);
    if (request == m_requestAt.constEnd()) {
        G_LOG_CAT(GLogLevels::Warning, "BatchTranslationResult") << "unexpected translation result:" << key;
        return;
    }
    qsizetype& resultAt = m_resultAt[size_t(request.value())];
    if (resultAt < 0) {
        if (m_results.isEmpty())
            m_results.reserve(m_requests.size());
        resultAt = m_results.size();
        m_results.append(TranslationResult(m_requests.at(request.value())));
    }
    m_results[resultAt].addTranslation(text);
}
