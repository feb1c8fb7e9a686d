#pragma once

#include "app/UrlProvider.h"
#include "services/consistency/ConsistencyCheckEstimate.h"
#include "services/consistency/ConsistencyCheckJob.h"
#include "services/consistency/ConsistencyCheckResultList.h"
#include "services/translation/TranslationServiceAdapter.h"

#include <QByteArray>
#include <QJsonObject>
#include <QMap>
#include <QNetworkAccessManager>
#include <QString>

class QNetworkRequest;
struct ConsistencyCheckRequest;

// The client of the program's online service: JSON over HTTPS below the API
// base of UrlProvider, every reply an object with a "status" member ("ok",
// "processing" while a job runs, else the message the user sees). Each
// adapter has its own network manager; any number of requests may run at
// once, and destroying the adapter destroys the replies still pending.
//
// Every reply gets an inactivity watchdog: a reply that neither sends nor
// receives anything for 30 s is aborted and reads as "Server request timed
// out", so a silent server never leaves a caller waiting for good. GUI thread
// only.
class VerbatrixOnlineAdapter : public TranslationServiceAdapter
{
    Q_OBJECT

public:
    VerbatrixOnlineAdapter();
    ~VerbatrixOnlineAdapter() override;

    QNetworkReply* requestAvailableTranslators(const QString& sourceLanguage) override;
    ErrorOr<Translators> parseAvailableTranslators(QNetworkReply* reply) override;
    QNetworkReply* requestAccount() override;
    ErrorOr<AccountInfo> parseAccount(QNetworkReply* reply) override;
    QNetworkReply* requestTranslation(const TranslationRequest& request) override;
    ErrorOr<TranslationResult> parseTranslation(const TranslationRequest& request, QNetworkReply* reply) override;
    QNetworkReply* requestBatchTranslation(const QList<TranslationRequest>& requests) override;
    QNetworkReply* requestBatchStatus(const QString& jobId) override;
    ErrorOr<BatchTranslationResult> parseBatchStatus(const QList<TranslationRequest>& requests,
                                                     QNetworkReply* reply) override;
    QNetworkReply* cancelBatch(const QString& jobId) override;

    // The consistency check: estimate, start, status (which carries the
    // result once the job is done) and cancel. The request's concepts are
    // read while the body is built and not kept. Instructions starting with
    // "mode:" (case-sensitive) choose the service's mode instead of being
    // sent as the prompt.
    virtual QNetworkReply* requestConsistencyCheckEstimate(const ConsistencyCheckRequest& request);
    virtual ErrorOr<ConsistencyCheckEstimate> parseConsistencyCheckEstimate(QNetworkReply* reply);
    virtual QNetworkReply* requestConsistencyCheck(const ConsistencyCheckRequest& request);
    // Fails for a start reply whose job id could not name a job in a path.
    virtual ErrorOr<ConsistencyCheckJob> parseConsistencyCheckJob(QNetworkReply* reply);
    virtual QNetworkReply* cancelConsistencyCheck(const QString& jobId);
    virtual QNetworkReply* requestConsistencyCheckStatus(const QString& jobId);
    // A job still running fails with exactly "processing". One change without
    // translation ID or language fails the whole result.
    virtual ErrorOr<ConsistencyCheckResultList> parseConsistencyCheckResult(QNetworkReply* reply);

    // The bodies of the estimate and of the check, as they are sent.
    static QJsonObject consistencyCheckEstimateBody(const ConsistencyCheckRequest& request);
    static QJsonObject consistencyCheckBody(const ConsistencyCheckRequest& request);

    // The three request forms; path is below the API base ("user",
    // "batch-translate/<id>").
    QNetworkReply* get(const QString& path, const QMap<QString, QString>& queryItems = {});
    QNetworkReply* post(const QString& path, const QJsonObject& body);
    QNetworkReply* deleteResource(const QString& path);

    // The reply's JSON object (empty when the body is none), with the error
    // text in errorText; an empty text means success. A reply can be read
    // only once.
    QJsonObject parseReply(QNetworkReply* reply, QString& errorText);

    // What the reply check looks at, so the rules can be run without a
    // network.
    struct ReplyFacts
    {
        QString path;             // fully decoded
        bool hasHttpStatus = false;
        int httpStatus = 0;
        int networkError = 0;     // QNetworkReply::NetworkError
        QString networkErrorText;
        bool timedOut = false;    // aborted by the watchdog
        QByteArray body;
    };
    static QJsonObject checkReply(const ReplyFacts& facts, QString& errorText);

    // collection + "/" + the job id percent-encoded as one path segment, so
    // an id from the server ("../user", "a?b") can name nothing but a job.
    static QString jobPath(const QString& collection, const QString& jobId);

    // Inactivity limit of the watchdog for replies created from now on, for
    // the whole process; 0 returns to 30,000 ms. Tests shorten it.
    static void setReplyTimeoutOverride(int milliseconds);
    static int replyTimeout();

private:
    struct CheckedReply;
    CheckedReply checked(QNetworkReply* reply);
    QNetworkRequest jsonRequest(const QUrl& url) const;
    QNetworkReply* watched(QNetworkReply* reply);

    QNetworkAccessManager m_manager;
    UrlProvider m_urlProvider;
};
