#pragma once

class QByteArray;
class QNetworkRequest;

// The network side of the usage statistics, which the program installs
// (Metrics::setTransportFactory): it posts the messages Metrics builds. Fire
// and forget: a failed message is lost, never retried, never logged, and
// certificate errors are never ignored. Owned by the Metrics singleton;
// GUI thread only.
class IMetricsTransport
{
public:
    virtual ~IMetricsTransport() = default;

    virtual void post(const QNetworkRequest& request, const QByteArray& body) = 0;
    // Posted messages whose replies have not finished.
    virtual int pendingCount() const = 0;
};
