#include "services/translation/BatchTranslationResult.h"

#include "core/GLogStream.h"

#include <algorithm>

BatchTranslationResult::BatchTranslationResult(const QString& jobId, int processedTranslations)
    : m_jobId(jobId)
    , m_processedTranslations(processedTranslations)
{
}

BatchTranslationResult::BatchTranslationResult(const QList<TranslationRequest>& requests)
{
    m_requests.reserve(requests.size());
    m_results.reserve(requests.size());
    for (const TranslationRequest& request : requests)
        m_requests.insert(batchKey(request.id(), request.targetLanguage(), request.origin()), request);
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
    const auto request = m_requests.constFind(key);
    if (request == m_requests.constEnd()) {
        G_LOG_CAT(GLogLevels::Warning, "BatchTranslationResult") << "unexpected translation result:" << key;
        return;
    }
    const qsizetype before = m_results.size();
    TranslationResult& result = m_results[key];
    if (m_results.size() != before)
        result = TranslationResult(*request);
    result.addTranslation(text);
}
