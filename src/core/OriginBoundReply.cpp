/*
 * Shows a caller one reply while the request may travel through several, one per redirect. send()
 * starts a hop, whose signals are passed on or handled here; hopFinished() then either drops it
 * and sends the next, or hands its result to end(). The verb, the body and the redirect count
 * carry over from hop to hop, while the buffer is emptied between them. Finishing goes through
 * end(), also for abort(), so finished() is emitted once.
 */
#include "core/OriginBoundReply.h"

#include "core/NetworkReplies.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QUrl>

#include <algorithm>
#include <cstring>

OriginBoundReply::OriginBoundReply(QNetworkAccessManager* manager, const QNetworkRequest& request,
                                   const QByteArray& verb, const QByteArray& body)
    : QNetworkReply(manager)
    , m_manager(manager)
    , m_verb(verb)
    , m_body(body)
{
    // send() copies this request for every hop, so it must be stored first.
    setRequest(request);
    setUrl(request.url());
    // This records the operation asked for; send() goes by m_verb, which a 303 may change later.
    setOperation(verb == "GET"      ? QNetworkAccessManager::GetOperation
                 : verb == "POST"   ? QNetworkAccessManager::PostOperation
                 : verb == "PUT"    ? QNetworkAccessManager::PutOperation
                 : verb == "DELETE" ? QNetworkAccessManager::DeleteOperation
                                    : QNetworkAccessManager::CustomOperation);
    // Opened before the first hop so that its bytes can be read. Unbuffered keeps QIODevice from
    // reading ahead into a second buffer, leaving unread bytes in m_buffer.
    open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    send(request.url());
}

OriginBoundReply::~OriginBoundReply()
{
    // The hop belongs to the manager, not to this object, and would otherwise go on transferring.
    dropHop();
}

void OriginBoundReply::send(const QUrl& url)
{
    QNetworkRequest request = this->request();
    request.setUrl(url);
    keepRedirectsAtOrigin(request);
    if (followedSeeOther(this)) {
        // The page a 303 points to is fetched without a body: a stale length
        // would have the server wait for bytes that never come.
        request.setHeader(QNetworkRequest::ContentTypeHeader, QVariant());
        request.setHeader(QNetworkRequest::ContentLengthHeader, QVariant());
    }
    if (m_verb == "GET")
        m_hop = m_manager->get(request);
    else if (m_verb == "POST")
        m_hop = m_manager->post(request, m_body);
    else if (m_verb == "DELETE" && m_body.isEmpty())
        m_hop = m_manager->deleteResource(request);
    else
        m_hop = m_manager->sendCustomRequest(request, m_verb, m_body);
    // Progress is passed on so that watchTransfer and limitReplySize work on this reply as on a
    // plain one.
    connect(m_hop, &QNetworkReply::uploadProgress, this, &QNetworkReply::uploadProgress);
    connect(m_hop, &QNetworkReply::downloadProgress, this, &QNetworkReply::downloadProgress);
    connect(m_hop, &QNetworkReply::metaDataChanged, this, &OriginBoundReply::hopMetaDataChanged);
    connect(m_hop, &QNetworkReply::readyRead, this, &OriginBoundReply::hopReadyRead);
    connect(m_hop, &QNetworkReply::finished, this, &OriginBoundReply::hopFinished);
    connect(m_hop, &QNetworkReply::sslErrors, this, &QNetworkReply::sslErrors);
}

void OriginBoundReply::hopMetaDataChanged()
{
    setUrl(m_hop->url());
    for (const QNetworkReply::RawHeaderPair& header : m_hop->rawHeaderPairs())
        setRawHeader(header.first, header.second);
    for (const auto attribute : {QNetworkRequest::HttpStatusCodeAttribute, QNetworkRequest::HttpReasonPhraseAttribute,
                                 QNetworkRequest::RedirectionTargetAttribute})
        setAttribute(attribute, m_hop->attribute(attribute));
    // Emitted after the copying, since a slot may read the headers from this reply. It comes last
    // because a slot may abort, which clears m_hop.
    emit metaDataChanged();
}

void OriginBoundReply::hopReadyRead()
{
    // The bytes are moved before the signal so that bytesAvailable() already counts them.
    m_buffer += m_hop->readAll();
    emit readyRead();
}

void OriginBoundReply::hopFinished()
{
    if (!m_hop || isFinished())
        return;
    // Takes what is still unread in the hop before it is dropped.
    m_buffer += m_hop->readAll();
    setUrl(m_hop->url());
    const QUrl next = redirectTarget(m_hop);
    if (m_hop->error() == QNetworkReply::NoError && !next.isEmpty()) {
        // m_redirects does not yet count this redirect: the fifth is judged with 4 and followed,
        // the sixth with 5 and refused.
        const RedirectVerdict verdict = checkRedirect(m_hop->url(), next, m_redirects);
        if (verdict == RedirectVerdict::Follow) {
            ++m_redirects;
            // 303 says the server took the request and names a page about it
            // (RFC 9110, 15.4.4): sending the body there again would post a
            // report or start a job twice. The other redirects ask for the
            // same request elsewhere and get the same verb and bytes.
            if (m_hop->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() == 303 && m_verb != "HEAD") {
                m_verb = "GET";
                m_body.clear();
                // Has to precede send(), which looks at this mark to remove the content headers.
                markSeeOther(this);
            }
            // The next hop's headers alone describe its body.
            for (const QByteArray& name : rawHeaderList())
                setRawHeader(name, QByteArray());
            // Done before send() overwrites m_hop; next is a copy and outlives the hop.
            dropHop();
            m_buffer.clear();
            send(next);
            return;
        }
        // Marked before end(), because slots on finished() ask refusedRedirect() for the reason.
        markRefusedRedirect(this, verdict);
        if (verdict == RedirectVerdict::OtherOrigin)
            end(QNetworkReply::InsecureRedirectError, tr("Redirect to another address refused (%1)").arg(next.toString()));
        else
            end(QNetworkReply::TooManyRedirectsError, tr("Too many redirects"));
        return;
    }
    end(m_hop->error(), m_hop->errorString());
}

void OriginBoundReply::abort()
{
    if (isFinished())
        return;
    end(QNetworkReply::OperationCanceledError, tr("Operation canceled"));
}

void OriginBoundReply::end(QNetworkReply::NetworkError error, const QString& errorText)
{
    // The hop goes first so that none of its signals arrive during the ending. Error and finished
    // state are set before the signals, so slots see the final state.
    dropHop();
    if (error != QNetworkReply::NoError)
        setError(error, errorText);
    setFinished(true);
    if (error != QNetworkReply::NoError)
        emit errorOccurred(error);
    emit finished();
}

void OriginBoundReply::dropHop()
{
    if (!m_hop)
        return;
    QNetworkReply* hop = m_hop;
    // Cleared before abort(), which can emit signals at once; with the connections cut as well,
    // hopFinished() is not entered again.
    m_hop = nullptr;
    hop->disconnect(this);
    if (!hop->isFinished())
        hop->abort();
    // Deletion is deferred because this may run inside a slot called by the hop itself.
    hop->deleteLater();
}

qint64 OriginBoundReply::bytesAvailable() const
{
    return m_buffer.size() + QNetworkReply::bytesAvailable();
}

qint64 OriginBoundReply::readData(char* data, qint64 maxSize)
{
    // 0 means nothing has arrived yet, -1 that nothing more will come.
    if (m_buffer.isEmpty())
        return isFinished() ? -1 : 0;
    // With 10 bytes buffered and room for 4, 4 are copied and 6 stay for the next read.
    const qint64 count = std::min<qint64>(maxSize, m_buffer.size());
    std::memcpy(data, m_buffer.constData(), size_t(count));
    m_buffer.remove(0, count);
    return count;
}
