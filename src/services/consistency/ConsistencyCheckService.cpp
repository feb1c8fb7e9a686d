#include "services/consistency/ConsistencyCheckService.h"

#include "services/consistency/ConsistencyCheckRequest.h"

#include <QNetworkReply>
#include <QTimer>

namespace {

constexpr int s_retryMs = 2000;

} // namespace

ConsistencyCheckService::ConsistencyCheckService()
{
    qRegisterMetaType<ConsistencyCheckResultList>("ConsistencyCheckResultList");
    connect(&m_adapter, &TranslationServiceAdapter::finished, this, &ConsistencyCheckService::requestFinished);
}

ConsistencyCheckService::~ConsistencyCheckService()
{
    // The adapter's manager destroys the replies with it; none may reach
    // requestFinished of a half-destroyed service.
    m_adapter.disconnect(this);
}

QString ConsistencyCheckService::registryName()
{
    return QStringLiteral("ProjectUiActions::ConsistencyCheckService");
}

int ConsistencyCheckService::requestEstimate(const ConsistencyCheckRequest& request)
{
    const int estimate = ++m_lastEstimate;
    m_estimateReplies.insert(m_adapter.requestConsistencyCheckEstimate(request), estimate);
    return estimate;
}

void ConsistencyCheckService::startCheck(const ConsistencyCheckRequest& request)
{
    m_startReplies.append(m_adapter.requestConsistencyCheck(request));
}

void ConsistencyCheckService::pollJob(const QString& jobId)
{
    m_pollReplies.insert(m_adapter.requestConsistencyCheckStatus(jobId), jobId);
}

void ConsistencyCheckService::abort()
{
    if (!m_startReplies.isEmpty()) {
        QTimer::singleShot(s_retryMs, this, &ConsistencyCheckService::abort);
        return;
    }
    // Taken out first: each abort delivers its finished notification at
    // once, and it must find the reply in no container.
    const QList<QNetworkReply*> polls = m_pollReplies.keys();
    m_pollReplies.clear();
    for (QNetworkReply* reply : polls)
        reply->abort();
    for (const QString& jobId : std::as_const(m_runningJobIds))
        m_cancelReplies.append(m_adapter.cancelConsistencyCheck(jobId));
    m_runningJobIds.clear();
}

void ConsistencyCheckService::requestFinished(QNetworkReply* reply)
{
    if (m_estimateReplies.contains(reply)) {
        const int number = m_estimateReplies.take(reply);
        const ErrorOr<ConsistencyCheckEstimate> estimate = m_adapter.parseConsistencyCheckEstimate(reply);
        if (estimate.isError())
            emit checkFailed(estimate.error().toString());
        else
            emit estimatedCost(estimate.value().estimatedQuota, estimate.value().warning, number);
    } else if (m_startReplies.removeOne(reply)) {
        const ErrorOr<ConsistencyCheckJob> job = m_adapter.parseConsistencyCheckJob(reply);
        if (job.isError()) {
            emit checkFailed(job.error().toString());
        } else {
            m_runningJobIds.append(job.value().jobId);
            emit estimatedExecutionTime(job.value().estimatedExecutionTime);
            pollJob(job.value().jobId);
        }
    } else if (m_pollReplies.contains(reply)) {
        handleStatusReply(reply, m_pollReplies.take(reply));
    } else if (m_cancelReplies.removeOne(reply)) {
        // A failed cancel counts as done: the user asked to stop, and the
        // job is no longer ours either way.
        if (m_cancelReplies.isEmpty())
            emit checkAborted();
    }
    reply->deleteLater();
}

void ConsistencyCheckService::handleStatusReply(QNetworkReply* reply, const QString& jobId)
{
    const ErrorOr<ConsistencyCheckResultList> result = m_adapter.parseConsistencyCheckResult(reply);
    if (!result.isError()) {
        m_runningJobIds.removeOne(jobId);
        emit resultAvailable(result.value());
        return;
    }
    if (result.error().message() == QLatin1String("processing")) {
        // Only while the job is still ours: after an abort a late status
        // would report on a job the user has already given up.
        QTimer::singleShot(s_retryMs, this, [this, jobId] {
            if (m_runningJobIds.contains(jobId))
                pollJob(jobId);
        });
        return;
    }
    emit checkFailed(result.error().toString());
}
