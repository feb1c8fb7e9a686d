#pragma once

#include <QByteArray>
#include <QCoreApplication>
#include <QEventLoop>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QString>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <chrono>
#include <functional>
#include <memory>
#include <utility>

// Milliseconds of the steady clock, for ordering requests and signals.
inline qint64 steadyNowMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// One HTTP request as the server read it.
struct HttpRequest
{
    QByteArray method;
    QByteArray path;  // raw, as on the request line, without the query
    QByteArray query; // raw, without "?"
    QList<QPair<QByteArray, QByteArray>> headers; // in order, names as sent
    QByteArray body;
    QByteArray raw;   // request line, headers and body
    qint64 arrivalMs = 0; // steady clock (steadyNowMs), when the whole request was read

    // The first header of that name (any case); empty when there is none.
    QByteArray header(const QByteArray& name) const
    {
        for (const auto& [key, value] : headers) {
            if (key.compare(name, Qt::CaseInsensitive) == 0)
                return value;
        }
        return QByteArray();
    }
    bool hasHeader(const QByteArray& name) const
    {
        for (const auto& header : headers) {
            if (header.first.compare(name, Qt::CaseInsensitive) == 0)
                return true;
        }
        return false;
    }
};

// What the server does with one request.
struct HttpAnswer
{
    enum class Kind
    {
        Reply, // status line, headers, body
        Close, // closes the connection without a byte
        Hold,  // never answers and keeps the connection open
    };

    Kind kind = Kind::Reply;
    int status = 200;
    QList<QPair<QByteArray, QByteArray>> headers; // besides Content-Length and Connection
    QByteArray body;
    int delayMs = 0;      // before the first byte
    int pieces = 1;       // the body in this many pieces ...
    int pieceDelayMs = 0; // ... this far apart, the first right behind the headers
    // A streamed body instead of body: streamPiece sent streamCount times
    // (0: without end), pieceDelayMs apart and each once the socket has
    // passed most of the last one on, without Content-Length, so the body
    // ends with the connection. The server never holds more than a piece.
    QByteArray streamPiece;
    qint64 streamCount = 0;

    static HttpAnswer json(int status, const QByteArray& body)
    {
        HttpAnswer answer;
        answer.status = status;
        answer.headers = {{"Content-Type", "application/json"}};
        answer.body = body;
        return answer;
    }
    static HttpAnswer redirect(const QByteArray& location, int status = 302)
    {
        HttpAnswer answer;
        answer.status = status;
        answer.headers = {{"Location", location}};
        return answer;
    }
    static HttpAnswer stream(const QByteArray& piece, qint64 count, int pieceDelayMs,
                             const QByteArray& contentType = "application/json")
    {
        HttpAnswer answer;
        answer.headers = {{"Content-Type", contentType}};
        answer.streamPiece = piece;
        answer.streamCount = count;
        answer.pieceDelayMs = pieceDelayMs;
        return answer;
    }
    static HttpAnswer close()
    {
        HttpAnswer answer;
        answer.kind = Kind::Close;
        return answer;
    }
    static HttpAnswer hold()
    {
        HttpAnswer answer;
        answer.kind = Kind::Hold;
        return answer;
    }
};

// The HTTP stand-in of every network test: a server on 127.0.0.1, port 0,
// that reads HTTP/1.1 requests (keep-alive, Content-Length bodies), records
// each one and answers it by its script. A route (method and path) answers
// with the next answer of its list (the last one again once the list runs
// out) or through a function of the request. A request without a route gets
// the next body of the constructor's list (the last one again once the list
// runs out) with "Connection: close", 404 for an empty body or an empty list.
// Test code only, header-only and free of test-framework headers so that
// benchmarks can use it too. GUI thread; serves from the event loop.
class LoopbackHttpServer : public QObject
{
public:
    using Responder = std::function<HttpAnswer(const HttpRequest&)>;

    explicit LoopbackHttpServer(QList<QByteArray> bodies = {})
        : m_bodies(std::move(bodies))
    {
        m_server.listen(QHostAddress::LocalHost);
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = m_server.nextPendingConnection())
                adopt(socket);
        });
    }
    ~LoopbackHttpServer() override
    {
        // Sockets would otherwise report their end to a half-destroyed server.
        for (const QPointer<QTcpSocket>& socket : std::as_const(m_sockets)) {
            if (socket) {
                socket->disconnect(this);
                delete socket.data();
            }
        }
    }

    // Listens on that port of 127.0.0.1 instead of the one the system chose;
    // false when it is taken (or, below 1024, not ours to take).
    bool listenOn(quint16 port)
    {
        m_server.close();
        if (m_server.listen(QHostAddress::LocalHost, port))
            return true;
        m_server.listen(QHostAddress::LocalHost);
        return false;
    }

    // "http://127.0.0.1:<port>", no trailing slash.
    QString baseUrl() const { return QStringLiteral("http://127.0.0.1:%1").arg(m_server.serverPort()); }

    void route(const QByteArray& method, const QByteArray& path, QList<HttpAnswer> answers)
    {
        auto queue = std::make_shared<QList<HttpAnswer>>(std::move(answers));
        route(method, path, [queue](const HttpRequest&) {
            if (queue->isEmpty())
                return HttpAnswer::json(404, QByteArray());
            return queue->size() > 1 ? queue->takeFirst() : queue->first();
        });
    }
    void route(const QByteArray& method, const QByteArray& path, Responder responder)
    {
        m_routes.insert(method + ' ' + path, std::move(responder));
    }

    // The requests of a method and path, in arrival order.
    QList<HttpRequest> requestsTo(const QByteArray& method, const QByteArray& path) const
    {
        QList<HttpRequest> result;
        for (const HttpRequest& request : received) {
            if (request.method == method && request.path == path)
                result << request;
        }
        return result;
    }

    // Runs the event loop until count requests have arrived in all; false
    // when the time ran out first.
    bool waitForRequests(int count, int timeoutMs = 10000)
    {
        if (received.size() >= count)
            return true;
        QEventLoop loop;
        QTimer timeout;
        timeout.setSingleShot(true);
        connect(&timeout, &QTimer::timeout, &loop, &QEventLoop::quit);
        m_onRequest = [&] {
            if (received.size() >= count)
                loop.quit();
        };
        timeout.start(timeoutMs);
        loop.exec();
        m_onRequest = nullptr;
        return received.size() >= count;
    }

    // Each request's raw bytes, and its parsed form, in arrival order.
    QList<QByteArray> requests;
    QList<HttpRequest> received;
    // The bytes of streamed bodies written so far, all answers together.
    qint64 streamedBytes = 0;

private:
    struct Connection
    {
        QByteArray buffer;
        bool busy = false;
    };

    void adopt(QTcpSocket* socket)
    {
        m_sockets << socket;
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] {
            m_connections[socket].buffer += socket->readAll();
            serveNext(socket);
        });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            m_connections.remove(socket);
            socket->deleteLater();
        });
    }

    // Takes one whole request off the front of buffer; false while it is
    // still incomplete.
    static bool takeRequest(QByteArray& buffer, HttpRequest& request)
    {
        const qsizetype headEnd = buffer.indexOf("\r\n\r\n");
        if (headEnd < 0)
            return false;
        const QList<QByteArray> lines = buffer.left(headEnd).split('\n');
        const QList<QByteArray> requestLine = lines.first().trimmed().split(' ');
        request.method = requestLine.value(0);
        const QByteArray target = requestLine.value(1);
        const qsizetype question = target.indexOf('?');
        request.path = question < 0 ? target : target.left(question);
        request.query = question < 0 ? QByteArray() : target.mid(question + 1);
        request.headers.clear();
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const QByteArray line = lines.at(i).trimmed();
            const qsizetype colon = line.indexOf(':');
            if (colon > 0)
                request.headers.append({line.left(colon).trimmed(), line.mid(colon + 1).trimmed()});
        }
        const qsizetype length = request.header("Content-Length").toLongLong();
        const qsizetype total = headEnd + 4 + length;
        if (buffer.size() < total)
            return false;
        request.body = buffer.mid(headEnd + 4, length);
        request.raw = buffer.left(total);
        buffer.remove(0, total);
        return true;
    }

    void serveNext(QTcpSocket* socket)
    {
        Connection& connection = m_connections[socket];
        HttpRequest request;
        if (connection.busy || !takeRequest(connection.buffer, request))
            return;
        connection.busy = true;
        request.arrivalMs = steadyNowMs();
        requests << request.raw;
        received << request;

        bool closeAfter = request.header("Connection").compare("close", Qt::CaseInsensitive) == 0;
        HttpAnswer answer;
        const auto route = m_routes.constFind(request.method + ' ' + request.path);
        if (route != m_routes.constEnd()) {
            answer = (*route)(request);
        } else {
            QByteArray body;
            if (!m_bodies.isEmpty())
                body = m_bodies.size() > 1 ? m_bodies.takeFirst() : m_bodies.first();
            answer.status = body.isEmpty() ? 404 : 200;
            answer.body = body;
            closeAfter = true;
        }
        if (m_onRequest)
            m_onRequest();
        deliver(socket, answer, closeAfter);
    }

    void deliver(QTcpSocket* socket, const HttpAnswer& answer, bool closeAfter)
    {
        auto shared = std::make_shared<const HttpAnswer>(answer);
        QPointer<QTcpSocket> target(socket);
        if (answer.delayMs <= 0)
            start(target, shared, closeAfter);
        else
            QTimer::singleShot(answer.delayMs, socket, [=] { start(target, shared, closeAfter); });
    }

    void start(QPointer<QTcpSocket> target, std::shared_ptr<const HttpAnswer> answer, bool closeAfter)
    {
        if (!target || answer->kind == HttpAnswer::Kind::Hold)
            return;
        if (answer->kind == HttpAnswer::Kind::Close) {
            target->disconnectFromHost();
            return;
        }
        QByteArray head = "HTTP/1.1 " + QByteArray::number(answer->status) + ' ' + reason(answer->status) + "\r\n";
        for (const auto& [name, value] : answer->headers)
            head += name + ": " + value + "\r\n";
        if (!answer->streamPiece.isEmpty()) {
            target->write(head + "Connection: close\r\n\r\n");
            streamPiece(target, answer, 0);
            return;
        }
        head += "Content-Length: " + QByteArray::number(answer->body.size()) + "\r\n";
        head += closeAfter ? "Connection: close\r\n\r\n" : "Connection: keep-alive\r\n\r\n";
        target->write(head);
        sendPiece(target, answer, 0, closeAfter);
    }

    void sendPiece(QPointer<QTcpSocket> target, std::shared_ptr<const HttpAnswer> answer, int index, bool closeAfter)
    {
        if (!target)
            return;
        const int pieces = qMax(1, answer->pieces);
        const qsizetype size = (answer->body.size() + pieces - 1) / pieces;
        target->write(answer->body.mid(index * size, size));
        if (index + 1 < pieces) {
            QTimer::singleShot(answer->pieceDelayMs, target.data(),
                               [=] { sendPiece(target, answer, index + 1, closeAfter); });
            return;
        }
        finish(target, closeAfter);
    }

    void streamPiece(QPointer<QTcpSocket> target, std::shared_ptr<const HttpAnswer> answer, qint64 sent)
    {
        if (!target || target->state() != QAbstractSocket::ConnectedState)
            return;
        if (answer->streamCount > 0 && sent >= answer->streamCount) {
            target->disconnectFromHost();
            return;
        }
        // A client that reads slowly holds the stream back.
        if (target->bytesToWrite() > 2 * answer->streamPiece.size()) {
            QTimer::singleShot(2, target.data(), [=] { streamPiece(target, answer, sent); });
            return;
        }
        target->write(answer->streamPiece);
        streamedBytes += answer->streamPiece.size();
        QTimer::singleShot(answer->pieceDelayMs, target.data(), [=] { streamPiece(target, answer, sent + 1); });
    }

    void finish(QTcpSocket* socket, bool closeAfter)
    {
        if (closeAfter) {
            socket->disconnectFromHost();
            return;
        }
        m_connections[socket].busy = false;
        serveNext(socket);
    }

    static QByteArray reason(int status)
    {
        switch (status) {
        case 200: return "OK";
        case 301: return "Moved Permanently";
        case 302: return "Found";
        case 307: return "Temporary Redirect";
        case 402: return "Payment Required";
        case 404: return "Not Found";
        case 500: return "Internal Server Error";
        default: return "Status";
        }
    }

    QTcpServer m_server;
    QList<QByteArray> m_bodies;
    QHash<QByteArray, Responder> m_routes;
    QHash<QTcpSocket*, Connection> m_connections;
    QList<QPointer<QTcpSocket>> m_sockets;
    std::function<void()> m_onRequest;
};
