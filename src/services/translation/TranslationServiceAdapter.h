#pragma once

#include "model/ErrorOr.h"
#include "services/translation/AccountInfo.h"
#include "services/translation/BatchTranslationResult.h"
#include "services/translation/TranslationRequest.h"
#include "services/translation/TranslationResult.h"
#include "services/translation/Translators.h"

#include <QList>
#include <QObject>
#include <QString>

class QNetworkReply;

// The back end of machine translation. Each request operation sends one
// request and returns its reply (owned by the adapter's network manager);
// finished announces every reply of this adapter once it has ended. The
// caller keeps the replies it waits for, hands each to the matching parse
// operation once and deletes it afterwards with deleteLater: the adapter
// never deletes a reply. A parse fails with code 16 and the text the user
// sees. GUI thread only.
class TranslationServiceAdapter : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    virtual QNetworkReply* requestAvailableTranslators(const QString& sourceLanguage) = 0;
    virtual ErrorOr<Translators> parseAvailableTranslators(QNetworkReply* reply) = 0;
    virtual QNetworkReply* requestAccount() = 0;
    virtual ErrorOr<AccountInfo> parseAccount(QNetworkReply* reply) = 0;
    virtual QNetworkReply* requestTranslation(const TranslationRequest& request) = 0;
    virtual ErrorOr<TranslationResult> parseTranslation(const TranslationRequest& request, QNetworkReply* reply) = 0;
    // Null, and nothing sent, for an empty list.
    virtual QNetworkReply* requestBatchTranslation(const QList<TranslationRequest>& requests) = 0;
    virtual QNetworkReply* requestBatchStatus(const QString& jobId) = 0;
    virtual ErrorOr<BatchTranslationResult> parseBatchStatus(const QList<TranslationRequest>& requests,
                                                             QNetworkReply* reply) = 0;
    virtual QNetworkReply* cancelBatch(const QString& jobId) = 0;

signals:
    void finished(QNetworkReply* reply);
};
