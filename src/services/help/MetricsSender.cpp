#include "services/help/MetricsSender.h"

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
    m_pending.insert(m_network->post(request, body));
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
