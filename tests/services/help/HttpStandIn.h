#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTcpServer>
#include <QTcpSocket>

// An HTTP/1.1 server on 127.0.0.1 for the help services' network tests:
// answers by path (the query left out) from a table of canned responses, 404
// for a path it does not know, and records every complete request (method,
// target, lower-case header names, body). A response can hold back the rest
// of its body for ever (a slow transfer) or drop the connection unanswered.
// GUI thread only; serves from the event loop.
class HttpStandIn : public QObject
{
public:
    struct Response
    {
        int status = 200;
        QByteArray body;
        QList<QPair<QByteArray, QByteArray>> headers;
        // Sends the headers and this many bytes of the body, then waits.
        qsizetype holdAfter = -1;
        // Closes the connection without an answer.
        bool drop = false;
    };

    struct Request
    {
        QByteArray method;
        QByteArray target;
        QMap<QByteArray, QByteArray> headers;
        QByteArray body;

        QByteArray path() const { return target.left(target.indexOf('?') < 0 ? target.size() : target.indexOf('?')); }
    };

    HttpStandIn() { start(); }

    // "http://127.0.0.1:<port>", no trailing slash.
    QString baseUrl() const { return QStringLiteral("http://127.0.0.1:%1").arg(m_server.serverPort()); }
    QString url(const QString& path) const { return baseUrl() + path; }

    void serve(const QByteArray& path, const Response& response) { m_responses.insert(path, response); }
    void serve(const QByteArray& path, const QByteArray& body) { serve(path, Response{200, body, {}, -1, false}); }
    // A redirect answer to the target (an absolute URL or a path).
    void redirect(const QByteArray& path, const QByteArray& target, int status = 302)
    {
        serve(path, Response{status, {}, {{"Location", target}}, -1, false});
    }

    QList<Request> requests;

private:
    void start()
    {
        m_server.listen(QHostAddress::LocalHost);
        QObject::connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = m_server.nextPendingConnection()) {
                socket->setParent(this);
                QObject::connect(socket, &QTcpSocket::readyRead, this, [this, socket] { read(socket); });
                QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
    }

    void read(QTcpSocket* socket)
    {
        QByteArray& buffer = m_buffers[socket];
        buffer += socket->readAll();
        const qsizetype headerEnd = buffer.indexOf("\r\n\r\n");
        if (headerEnd < 0)
            return;
        Request request;
        const QList<QByteArray> lines = buffer.left(headerEnd).split('\n');
        const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
        request.method = requestLine.value(0);
        request.target = requestLine.value(1);
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const qsizetype colon = lines.at(i).indexOf(':');
            if (colon > 0)
                request.headers.insert(lines.at(i).left(colon).trimmed().toLower(), lines.at(i).mid(colon + 1).trimmed());
        }
        const qsizetype length = request.headers.value("content-length", "0").toLongLong();
        if (buffer.size() < headerEnd + 4 + length)
            return;
        request.body = buffer.mid(headerEnd + 4, length);
        m_buffers.remove(socket);
        requests << request;
        answer(socket, m_responses.value(request.path(), Response{404, {}, {}, -1, false}));
    }

    static void answer(QTcpSocket* socket, const Response& response)
    {
        if (response.drop) {
            socket->abort();
            return;
        }
        QByteArray head = "HTTP/1.1 " + QByteArray::number(response.status) + ' ' + reason(response.status) + "\r\n";
        head += "Content-Length: " + QByteArray::number(response.body.size()) + "\r\n";
        for (const auto& header : response.headers)
            head += header.first + ": " + header.second + "\r\n";
        head += "Connection: close\r\n\r\n";
        if (response.holdAfter >= 0) {
            socket->write(head + response.body.left(response.holdAfter));
            return;
        }
        socket->write(head + response.body);
        socket->disconnectFromHost();
    }

    static QByteArray reason(int status)
    {
        switch (status) {
        case 200: return "OK";
        case 301: return "Moved Permanently";
        case 302: return "Found";
        case 404: return "Not Found";
        default: return "Status";
        }
    }

    QTcpServer m_server;
    QHash<QByteArray, Response> m_responses;
    QHash<QTcpSocket*, QByteArray> m_buffers;
};
