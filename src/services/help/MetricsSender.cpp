#include "services/help/MetricsSender.h"

#include "core/NetworkReplies.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

namespace {

// A message is a few hundred bytes.
constexpr int s_deadlineMs = 60000;

} // namespace

MetricsSender::MetricsSender()
    : m_network(new QNetworkAccessManager(this))
{
    connect(m_network, &QNetworkAccessManager::finished, this, &MetricsSender::replyFinished);
    connect(m_network, &QNetworkAccessManager::sslErrors, this, &MetricsSender::sslErrors);
}

MetricsSender::~MetricsSender() = default;

void MetricsSender::post(const QNetworkRequest& request, const QByteArray& body)
{
    QNetworkReply* reply = m_network->post(request, body);
    // The answer is never read, but Qt keeps it in memory until the reply
    // goes: an endless one is cut off, a silent one given up.
    watchTransfer(reply);
    limitReplySize(reply, maxShortAnswerBytes);
    // Nobody waits for statistics, but a trickling server would hold the
    // reply, and its request, for good.
    limitReplyTime(reply, fittedDeadlineMs(s_deadlineMs));
    m_pending.insert(reply);
}

void MetricsSender::replyFinished(QNetworkReply* reply)
{
    m_pending.remove(reply);
    reply->deleteLater();
}

void MetricsSender::sslErrors(QNetworkReply*, const QList<QSslError>&)
{
    // Not ignored: the request fails and ends in replyFinished.
}
