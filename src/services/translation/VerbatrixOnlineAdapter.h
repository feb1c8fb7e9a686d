#pragma once

#include "core/UrlProvider.h"
#include "services/consistency/ConsistencyCheckEstimate.h"
#include "services/consistency/ConsistencyCheckJob.h"
#include "services/consistency/ConsistencyCheckResultList.h"
#include "services/translation/TranslationServiceAdapter.h"

#include <QByteArray>
#include <QHash>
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
// Every reply gets an inactivity watchdog and a deadline: a reply that
// neither sends nor receives anything for 30 s, or that has not ended after
// 120 s, is aborted and reads as "Server request timed out", so a silent or
// trickling server never leaves a caller waiting for good. A reply body is
// capped (4 MiB; a batch or consistency-check result 4 MiB and eight times
// the request that started its job) and a longer one is aborted and reads as
// "Server reply too large". Redirects are followed only to the same scheme,
// host and port. While the API base is this build's placeholder (its host
// ends in ".invalid"), nothing is sent: every reply ends at once with
// unavailableServiceText(). GUI thread only.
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

    // The bodies of a translation and of a batch (requests not empty), in the
    // bytes that are sent: what QJsonDocument writes indented for the
    // members of the request.
    static QByteArray translationBody(const TranslationRequest& request);
    static QByteArray batchTranslationBody(const QList<TranslationRequest>& requests);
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
        bool timedOut = false;    // aborted by the watchdog or the deadline
        bool tooLarge = false;    // aborted past sizeLimit
        qint64 sizeLimit = 0;
        bool redirectedAway = false;  // aborted at a redirect to another origin
        bool redirectedTooOften = false;
        bool unsent = false;      // never sent: the service is not configured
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
    // The deadline of every reply created from now on, likewise; 0 returns
    // to 120,000 ms.
    static void setReplyDeadlineOverride(int milliseconds);
    static int replyDeadline();
    // The cap of a reply body without a job result, likewise; 0 returns to
    // 4 MiB.
    static void setReplySizeLimitOverride(qint64 bytes);
    static qint64 replySizeLimit();

    // Whether the API base names a real service: false for this build's
    // placeholder address, whose host ends in ".invalid".
    static bool isServiceConfigured();
    // The error text of every request while the service is not configured.
    static QString unavailableServiceText();

private:
    struct CheckedReply;
    CheckedReply checked(QNetworkReply* reply);
    static ReplyFacts replyFacts(QNetworkReply* reply);
    static CheckedReply checked(ReplyFacts facts);
    QNetworkRequest jsonRequest(const QUrl& url) const;
    QNetworkReply* sent(const QNetworkRequest& request, const QByteArray& verb, const QByteArray& data, qint64 maxBytes);
    QNetworkReply* unsent(const QNetworkRequest& request, QNetworkAccessManager::Operation operation);
    QNetworkReply* getLimited(const QString& path, qint64 maxBytes);
    QNetworkReply* postData(const QString& path, const QByteArray& data, qint64 maxBytes);
    // The cap of what a job posted with data may answer.
    qint64 expectJobFor(const QByteArray& data);
    // The status of a job goes by the cap of the request that started it
    // (the service's default cap for a job this adapter did not start).
    void rememberJob(QNetworkReply* reply, const QString& jobId);
    void forgetJob(QNetworkReply* reply);
    QNetworkReply* requestJobStatus(const QString& collection, const QString& jobId);

    QNetworkAccessManager m_manager;
    UrlProvider m_urlProvider;
    // The cap of each running job's status replies, by job id; a job leaves
    // with its result, its failure or its cancel.
    QHash<QString, qint64> m_jobReplyLimits;
};
