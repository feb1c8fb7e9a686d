#pragma once

#include "services/consistency/ConsistencyCheckResultList.h"
#include "services/translation/VerbatrixOnlineAdapter.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

class QNetworkReply;
struct ConsistencyCheckRequest;

// The client of consistency checks on the online service, through an
// adapter of its own. Every answer comes through the event loop, never
// inside the call that asked: each estimate ends in estimatedCost or
// checkFailed; each run in estimatedExecutionTime and then resultAvailable
// or checkFailed, or, after abort, checkAborted once the last cancel request
// has ended. A job is asked for its status at once after the start and
// 2000 ms after each "processing" answer. Made without a parent; the caller
// owns it. Destroying it drops every pending answer and cancels nothing on
// the server. GUI thread only.
class ConsistencyCheckService : public QObject
{
    Q_OBJECT

public:
    ConsistencyCheckService();
    ~ConsistencyCheckService() override;

    // The registry name under which the run command looks its service up.
    static QString registryName();

    // The estimate's number, counting from 1 for each service; estimatedCost
    // names it, since answers may come in any order.
    int requestEstimate(const ConsistencyCheckRequest& request);
    virtual void startCheck(const ConsistencyCheckRequest& request);
    // Cancels every running job and drops the status requests in flight.
    // While a start has not been answered, it retries every 2000 ms, since
    // only the answer names the job. Nothing happens when nothing runs.
    virtual void abort();

signals:
    void estimatedCost(int quota, const QString& warning, int estimate);
    void estimatedExecutionTime(int seconds);
    void resultAvailable(const ConsistencyCheckResultList& result);
    void checkFailed(const QString& errorMessage);
    void checkAborted();

private slots:
    void requestFinished(QNetworkReply* reply);

private:
    void pollJob(const QString& jobId);
    void handleStatusReply(QNetworkReply* reply, const QString& jobId);

    VerbatrixOnlineAdapter m_adapter;
    QHash<QNetworkReply*, int> m_estimateReplies;
    int m_lastEstimate = 0;
    QList<QNetworkReply*> m_startReplies;
    QStringList m_runningJobIds;
    QHash<QNetworkReply*, QString> m_pollReplies;
    QList<QNetworkReply*> m_cancelReplies;
};
