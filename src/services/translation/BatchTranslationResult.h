#pragma once

#include "services/translation/TranslationRequest.h"
#include "services/translation/TranslationResult.h"

#include <QHash>
#include <QList>
#include <QString>

// The online client's reading of a batch job's reply: either a job that still
// runs (its id and how many texts it has done) or a finished one, whose reply
// items are matched to the batch's requests by the key "id/target/service".
// A plain copyable value; any thread.
class BatchTranslationResult
{
public:
    BatchTranslationResult() = default;
    // A running job.
    BatchTranslationResult(const QString& jobId, int processedTranslations);
    // A finished job without texts yet; a later request with the key of an
    // earlier one replaces it.
    explicit BatchTranslationResult(const QList<TranslationRequest>& requests);

    static QString batchKey(const QString& id, const QString& language, const QString& origin);

    // Adds the text to the result of the matching request (created on first
    // use, and kept even when unmasking drops the text). A key without a
    // request is logged ("BatchTranslationResult") and ignored.
    void addTranslation(const QString& id, const QString& language, const QString& origin, const QString& text);
    // The same for a key built already.
    void addTranslation(const QString& key, const QString& text);

    const QString& jobId() const { return m_jobId; }
    bool isRunning() const { return !m_jobId.isEmpty(); }
    int processedTranslations() const { return m_processedTranslations; }
    bool hasResults() const { return !m_results.isEmpty(); }
    // In no defined order.
    QList<TranslationResult> results() const { return m_results; }

private:
    QString m_jobId;
    int m_processedTranslations = 0;
    // Per key the place of its (last) request in m_requests and of its
    // result in m_results, -1 before its first text.
    struct Place
    {
        qsizetype request;
        qsizetype result;
    };
    QList<TranslationRequest> m_requests;
    QHash<QString, Place> m_places;
    QList<TranslationResult> m_results;
};
