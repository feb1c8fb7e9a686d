#pragma once

#include "core/IMetricsTransport.h"

#include <QList>
#include <QObject>
#include <QSet>
#include <QSslError>

class QNetworkAccessManager;
class QNetworkReply;

// Posts the usage-statistics messages Metrics builds, one request each. The
// replies are not read: a failed message is simply lost, and certificate
// errors fail the request like any other network error. A reply longer than
// 64 KiB, silent for 30 s or not done within 60 s is aborted. Deleting the sender
// abandons its pending replies. GUI thread only.
class MetricsSender : public QObject, public IMetricsTransport
{
    Q_OBJECT

public:
    MetricsSender();
    ~MetricsSender() override;

    void post(const QNetworkRequest& request, const QByteArray& body) override;
    int pendingCount() const override { return int(m_pending.size()); }

private slots:
    void replyFinished(QNetworkReply* reply);
    void sslErrors(QNetworkReply* reply, const QList<QSslError>& errors);

private:
    QNetworkAccessManager* m_network;
    QSet<QNetworkReply*> m_pending;
};
