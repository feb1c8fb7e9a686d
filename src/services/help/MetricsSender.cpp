#include "services/help/MetricsSender.h"

#include "core/NetworkReplies.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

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
