#pragma once

#include <QByteArray>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>

class QNetworkAccessManager;

// A request of ours whose redirects are followed by hand through
// checkRedirect, so one rule judges every hop: a 301, 302, 307 or 308 sends
// the same verb and the same bytes to the next address; a 303 fetches the next
// address with GET and no body (HEAD stays HEAD), and followedSeeOther() is
// true from then on; a refused redirect ends the reply with an error and
// refusedRedirect() set. To its user it is one reply
// over the whole chain: it carries the last hop's status, headers, body and
// address (request() stays the first), passes each hop's progress, headers
// and arrivals on (so watchTransfer, limitReplyTime and limitReplySize apply
// to it as to any reply), and emits finished once. The network manager never
// reports it: its finished signal names the hops. A child of the manager,
// which must outlive it; abort() ends it at once. GUI thread only.
class OriginBoundReply : public QNetworkReply
{
    Q_OBJECT

public:
    OriginBoundReply(QNetworkAccessManager* manager, const QNetworkRequest& request, const QByteArray& verb,
                     const QByteArray& body = QByteArray());
    ~OriginBoundReply() override;

    void abort() override;
    qint64 bytesAvailable() const override;
    bool isSequential() const override { return true; }

    // The number of redirects followed so far.
    int redirects() const { return m_redirects; }

protected:
    qint64 readData(char* data, qint64 maxSize) override;

private:
    void send(const QUrl& url);
    void hopMetaDataChanged();
    void hopReadyRead();
    void hopFinished();
    void end(QNetworkReply::NetworkError error, const QString& errorText);
    void dropHop();

    QNetworkAccessManager* m_manager;
    QByteArray m_verb;
    QByteArray m_body;
    QPointer<QNetworkReply> m_hop;
    QByteArray m_buffer;
    int m_redirects = 0;
};
