/*
 * Answers translation requests from the shared cache where it can and sends the rest through the
 * adapter. Each reply pointer is kept in a table or member until the adapter's finished signal
 * brings it to requestFinished, which picks the handler that parses it, feeds the cache and emits
 * the answer. A batch is a job with several exchanges: batchTranslate submits it, handleBatchReply
 * delivers the results or starts the poll timer, and pollBatchStatus asks again. The batch members
 * are shared by all these steps, and resetBatch brings them back to idle.
 */
#include "services/translation/TranslationService.h"

#include "core/GLogStream.h"
#include "services/translation/BatchTranslationResult.h"
#include "services/translation/TranslationCache.h"
#include "services/translation/TranslationServiceAdapter.h"
#include "services/translation/TranslationServiceAdapterFactory.h"

#include <QNetworkReply>

#include <algorithm>
#include <numeric>
#include <vector>

namespace {

// Reported when there is no adapter or it returned no reply; a request for translators answers
// with an empty list instead.
const QString s_notSent = QStringLiteral("Request could not be sent");

void sortResults(QList<TranslationResult>& results)
{
    // A result is a dozen strings: sorting their places and moving each
    // result once beats a merge sort that moves them all through a buffer
    // of its own at every level.
    std::vector<qsizetype> order(size_t(results.size()));
    // order holds places, not results: {2, 0, 1} means that results[2] comes first. Equal results
    // keep their relative order because the sort is stable.
    std::iota(order.begin(), order.end(), qsizetype(0));
    std::stable_sort(order.begin(), order.end(),
                     [&results](qsizetype a, qsizetype b) { return results.at(a) < results.at(b); });
    // Places still in ascending order mean the list was sorted already, so nothing is moved.
    if (std::is_sorted(order.begin(), order.end()))
        return;
    QList<TranslationResult> sorted;
    sorted.reserve(results.size());
    // Each place occurs once in order, so no result is read after it was moved from.
    for (const qsizetype index : order)
        sorted.append(std::move(results[index]));
    results = std::move(sorted);
}

// (processed - initial) * 100 / (size - initial), kept to 0..100. A job whose
// first status already counts every text has nothing left to wait for.
int batchProgress(int processed, int initial, int size)
{
    // With 30 texts counted in the first status, 130 in the job and 80 processed now, this gives
    // (80 - 30) * 100 / (130 - 30) = 50.
    const int divisor = size - initial;
    if (divisor == 0)
        return 100;
    // The product is formed in 64 bits, as a difference above some 21 million times 100 would not
    // fit an int.
    const long long quotient = (long long)(processed - initial) * 100 / divisor;
    if (quotient > 100)
        return 100;
    // Also covers a count that fell below the first one, which makes the quotient negative.
    if (quotient <= 0)
        return 0;
    return int(quotient);
}

} // namespace

TranslationService::TranslationService()
    : m_adapter(createTranslationServiceAdapter(translationServiceAdapterKey))
{
    registerTranslationMetaTypes();
    // Single shot, because the next wait may start only after the previous status was handled; so
    // status requests do not overlap.
    m_pollTimer.setSingleShot(true);
    connect(&m_pollTimer, &QTimer::timeout, this, &TranslationService::pollBatchStatus);
    if (m_adapter)
        connect(m_adapter.data(), &TranslationServiceAdapter::finished, this, &TranslationService::requestFinished);
}

TranslationService::~TranslationService()
{
    // A shared adapter outlives us; its replies must not find a half-destroyed
    // service.
    if (m_adapter)
        disconnect(m_adapter.data(), nullptr, this, nullptr);
}

// The zero timer delivers the error after the caller has returned. With this as its context, the
// timer's call is dropped if the service is destroyed first.
void TranslationService::postError(const QString& message, void* userData)
{
    QTimer::singleShot(0, this, [this, message, userData] { emit translationError(message, userData); });
}

void TranslationService::requestAvailableTranslators(const QString& sourceLanguage)
{
    Translators translators;
    if (TranslationCache::instance()->availableTranslators(sourceLanguage, translators)) {
        QTimer::singleShot(0, this, [this, translators] { emit availableTranslators(translators); });
        return;
    }
    QNetworkReply* reply = m_adapter ? m_adapter->requestAvailableTranslators(sourceLanguage) : nullptr;
    if (!reply) {
        QTimer::singleShot(0, this, [this] { emit availableTranslators(Translators()); });
        return;
    }
    // The source language is kept because the reply's translators are cached under it.
    m_translatorReplies.insert(reply, sourceLanguage);
}

void TranslationService::requestAccountInfo()
{
    QNetworkReply* reply = m_adapter ? m_adapter->requestAccount() : nullptr;
    if (!reply) {
        postError(s_notSent, nullptr);
        return;
    }
    m_accountReplies.append(reply);
}

void TranslationService::translate(const TranslationRequest& request)
{
    // Starts as the bare request, so an empty source text is answered by a result without texts; a
    // cache hit fills the same object.
    TranslationResult result(request);
    if (request.sourceText().isEmpty() || TranslationCache::instance()->lookup(request, result)) {
        QTimer::singleShot(0, this, [this, result] { emit translationAvailable(result); });
        return;
    }
    QNetworkReply* reply = m_adapter ? m_adapter->requestTranslation(request) : nullptr;
    if (!reply) {
        postError(s_notSent, request.translation());
        return;
    }
    // The request is kept whole: parsing the reply needs it, and an error reports its translation
    // pointer.
    m_translationReplies.insert(reply, request);
}

// Finds the owner of a finished reply by its pointer. A reply found nowhere here is ignored and
// left undeleted, as an adapter shared with others announces theirs too. The batch members are
// null while idle, so the null tests keep a null reply from matching them.
void TranslationService::requestFinished(QNetworkReply* reply)
{
    if (m_translatorReplies.contains(reply))
        handleAvailableTranslatorsReply(reply);
    else if (m_translationReplies.contains(reply))
        handleTranslationReply(reply);
    else if (m_accountReplies.contains(reply))
        handleAccountReply(reply);
    else if (reply && reply == m_batchReply)
        handleBatchReply(reply);
    else if (reply && reply == m_cancelReply)
        handleCancelReply(reply);
}

void TranslationService::handleAvailableTranslatorsReply(QNetworkReply* reply)
{
    // Taken out before anything is emitted, so slots that call back into the service no longer
    // find this reply pending.
    const QString sourceLanguage = m_translatorReplies.take(reply);
    const ErrorOr<Translators> translators = m_adapter->parseAvailableTranslators(reply);
    if (translators.isError()) {
        emit translationError(translators.error().toString(), nullptr);
    } else {
        TranslationCache::instance()->setAvailableTranslators(sourceLanguage, translators.value());
        emit availableTranslators(translators.value());
    }
    // Deferred deletion, since this runs inside the reply's own finished signal.
    reply->deleteLater();
}

void TranslationService::handleTranslationReply(QNetworkReply* reply)
{
    const TranslationRequest request = m_translationReplies.take(reply);
    // Replies aborted by cancel() come through here as well and end as errors.
    const ErrorOr<TranslationResult> result = m_adapter->parseTranslation(request, reply);
    if (result.isError()) {
        emit translationError(result.error().toString(), request.translation());
    } else {
        TranslationCache::instance()->addResult(result.value());
        emit translationAvailable(result.value());
    }
    reply->deleteLater();
}

void TranslationService::handleAccountReply(QNetworkReply* reply)
{
    m_accountReplies.removeAll(reply);
    const ErrorOr<AccountInfo> account = m_adapter->parseAccount(reply);
    if (account.isError())
        emit translationError(account.error().toString(), nullptr);
    else
        emit accountInfo(account.value());
    reply->deleteLater();
}

bool TranslationService::isBatchActive() const
{
    // The requests stay set while the job waits for its next poll. A cancel begun in
    // handleBatchReply has already cleared them, so then only the cancel reply marks the job as
    // active.
    return m_batchReply || !m_batchRequests.isEmpty() || m_cancelReply;
}

void TranslationService::batchTranslate(const QList<TranslationRequest>& requests)
{
    // Only one job per service: a second one while a job waits for its next
    // poll or for its deletion would merge into it or be reset by it.
    if (isBatchActive()) {
        G_LOG_CAT(GLogLevels::Warning, "TranslationService")
            << "There is already another batchTranslate() running; parallel execution of multiple calls not "
               "supported!";
        return;
    }
    const TranslationCache* cache = TranslationCache::instance();
    m_batchRequests.reserve(m_batchRequests.size() + requests.size());
    // Of three requests, one empty, one cached and one new, two become known results and only the
    // last is sent.
    for (const TranslationRequest& request : requests) {
        TranslationResult result;
        if (request.sourceText().isEmpty())
            m_knownBatchResults.append(TranslationResult(request));
        else if (cache->lookup(request, result))
            m_knownBatchResults.append(std::move(result));
        else
            m_batchRequests.append(request);
    }
    if (m_batchRequests.isEmpty()) {
        QList<TranslationResult> results = std::move(m_knownBatchResults);
        m_knownBatchResults.clear();
        sortResults(results);
        QTimer::singleShot(0, this, [this, results] { emit translationBatchAvailable(results); });
        return;
    }
    m_batchJobId.clear();
    m_batchReply = m_adapter ? m_adapter->requestBatchTranslation(m_batchRequests) : nullptr;
    if (!m_batchReply) {
        resetBatch();
        // Posted, not emitted, because the caller is still inside batchTranslate.
        postError(s_notSent, nullptr);
    }
}

void TranslationService::handleBatchReply(QNetworkReply* reply)
{
    const ErrorOr<BatchTranslationResult> status = m_adapter->parseBatchStatus(m_batchRequests, reply);
    reply->deleteLater();
    m_batchReply = nullptr;
    if (status.isError()) {
        // Reset comes before the signal, so a slot may start the next batch at once.
        resetBatch();
        emit translationError(status.error().toString(), nullptr);
        return;
    }
    const BatchTranslationResult& batch = status.value();
    // Tested before the cancel flag: a job already finished delivers its results even after
    // cancel().
    if (!batch.isRunning()) {
        QList<TranslationResult> results = batch.results();
        // Only the fresh results go to the cache; the known ones, appended next, came from it or
        // have an empty source.
        TranslationCache::instance()->addResults(results);
        results.append(m_knownBatchResults);
        sortResults(results);
        resetBatch();
        emit translationBatchAvailable(results);
        return;
    }
    if (m_batchCanceled) {
        // resetBatch clears the cancel flag and the cancel reply, so both are set after it. The
        // job id is unaffected, since batch refers to the local status.
        resetBatch();
        m_batchCanceled = true;
        m_cancelReply = m_adapter->cancelBatch(batch.jobId());
        if (!m_cancelReply) {
            m_batchCanceled = false;
            emit translationError(QStringLiteral("Operation canceled"), nullptr);
        }
        return;
    }
    // The first running status supplies the id and the baseline, so progress starts from what was
    // already counted then.
    if (m_batchJobId.isEmpty()) {
        m_batchJobId = batch.jobId();
        m_processedCount = batch.processedTranslations();
        m_initialProcessedCount = m_processedCount;
    } else {
        m_processedCount = batch.processedTranslations();
    }
    emit translationBatchProgress(batchProgress(m_processedCount, m_initialProcessedCount, int(m_batchRequests.size())));
    m_pollTimer.start(pollIntervalMs);
}

void TranslationService::pollBatchStatus()
{
    // An empty id means that the batch was reset and there is no job to ask about.
    if (m_batchJobId.isEmpty())
        return;
    m_batchReply = m_adapter->requestBatchStatus(m_batchJobId);
    if (!m_batchReply) {
        resetBatch();
        emit translationError(s_notSent, nullptr);
    }
}

void TranslationService::handleCancelReply(QNetworkReply* reply)
{
    // The reply is not parsed: however the deletion ended, the job is reported as canceled.
    resetBatch();
    reply->deleteLater();
    emit translationError(QStringLiteral("Operation canceled"), nullptr);
}

void TranslationService::cancel()
{
    // abort() finishes a reply at once, and its handler changes the table.
    const QList<QNetworkReply*> pending = m_translationReplies.keys();
    for (QNetworkReply* reply : pending)
        reply->abort();

    if (m_batchRequests.isEmpty())
        return;
    m_batchCanceled = true;
    // A submission or status request is still under way; handleBatchReply sees the flag when it
    // ends and deletes the job then.
    if (m_batchReply)
        return;
    // Between polls the id is known from the last status, so the job is deleted now and the timer
    // must not ask for it again.
    m_pollTimer.stop();
    m_cancelReply = m_adapter->cancelBatch(m_batchJobId);
    if (!m_cancelReply) {
        resetBatch();
        postError(QStringLiteral("Operation canceled"), nullptr);
    }
}

// Forgets the reply pointers without deleting the replies, and drops requests and known results.
// Callers therefore take what they still need beforehand and set new state afterwards.
void TranslationService::resetBatch()
{
    m_pollTimer.stop();
    m_processedCount = 0;
    m_initialProcessedCount = 0;
    m_batchReply = nullptr;
    m_batchRequests.clear();
    m_knownBatchResults.clear();
    m_batchJobId.clear();
    m_batchCanceled = false;
    m_cancelReply = nullptr;
}
