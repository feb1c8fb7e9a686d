#pragma once

#include "services/translation/AccountInfo.h"
#include "services/translation/TranslationRequest.h"
#include "services/translation/TranslationResult.h"
#include "services/translation/Translators.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QSharedPointer>
#include <QString>
#include <QTimer>

class QNetworkReply;
class TranslationServiceAdapter;

// The machine-translation front end: translator lists, the account, single
// translations and one batch job at a time, each answered only through the
// signals, never inside the call that asked (answers without a network
// exchange are posted and dropped when the service goes first). Answers the
// shared TranslationCache can give are not sent; successes feed it. Every
// user holds a service of its own, made without a parent; destroying it
// leaves pending replies to the adapter. GUI thread only.
class TranslationService : public QObject
{
    Q_OBJECT

public:
    TranslationService();
    ~TranslationService() override;

    void requestAvailableTranslators(const QString& sourceLanguage);
    void requestAccountInfo();
    void translate(const TranslationRequest& request);
    // One job for every request that neither has an empty source text nor is
    // in the cache; the results of all come in one translationBatchAvailable,
    // sorted by id, target and service. Refused, with a log warning, while
    // another job is active.
    void batchTranslate(const QList<TranslationRequest>& requests);
    // Ends the pending single translations (each with translationError) and
    // the batch job ("Operation canceled" once the job is deleted).
    void cancel();

    // Polling of a running batch job: the delay between a status and the next
    // request.
    static constexpr int pollIntervalMs = 1000;

signals:
    void availableTranslators(const Translators& translators);
    void translationAvailable(const TranslationResult& result);
    void translationBatchAvailable(const QList<TranslationResult>& results);
    // Percent, 0 to 100, while a batch job is processing.
    void translationBatchProgress(int progress);
    // userData: the failed translation request's translation pointer, null
    // for every other kind of request.
    void translationError(const QString& errorMessage, void* userData);
    void accountInfo(const AccountInfo& info);

public slots:
    // Connected to the adapter; not for the service's users.
    void requestFinished(QNetworkReply* reply);

private:
    void handleAvailableTranslatorsReply(QNetworkReply* reply);
    void handleTranslationReply(QNetworkReply* reply);
    void handleAccountReply(QNetworkReply* reply);
    void handleBatchReply(QNetworkReply* reply);
    void handleCancelReply(QNetworkReply* reply);
    void pollBatchStatus();
    void resetBatch();
    void postError(const QString& message, void* userData);
    bool isBatchActive() const;

    QHash<QNetworkReply*, QString> m_translatorReplies;
    QList<QNetworkReply*> m_accountReplies;
    QHash<QNetworkReply*, TranslationRequest> m_translationReplies;
    QTimer m_pollTimer;
    int m_processedCount = 0;
    int m_initialProcessedCount = 0;
    QNetworkReply* m_batchReply = nullptr;
    QList<TranslationRequest> m_batchRequests;
    QList<TranslationResult> m_knownBatchResults;
    QString m_batchJobId;
    bool m_batchCanceled = false;
    QNetworkReply* m_cancelReply = nullptr;
    QSharedPointer<TranslationServiceAdapter> m_adapter;
};
