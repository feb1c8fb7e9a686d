#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QTcpServer>
#include <QTcpSocket>

#include <utility>

// An HTTP server on loopback for the network clients' tests. Answers every
// request with the next body of its list (the last one again once the list
// runs out), or with a 404 for an empty body, and keeps each request's line
// and headers. GUI thread only; serves from the event loop.
class LoopbackHttpServer : public QObject
{
public:
    explicit LoopbackHttpServer(QList<QByteArray> bodies)
        : m_bodies(std::move(bodies))
    {
        m_server.listen(QHostAddress::LocalHost);
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = m_server.nextPendingConnection())
                connect(socket, &QTcpSocket::readyRead, this, [this, socket] { answer(socket); });
        });
    }

    // "http://127.0.0.1:<port>", no trailing slash.
    QString baseUrl() const { return QStringLiteral("http://127.0.0.1:%1").arg(m_server.serverPort()); }

    QList<QByteArray> requests;

private:
    void answer(QTcpSocket* socket)
    {
        QByteArray& buffer = m_buffers[socket];
        buffer += socket->readAll();
        if (!buffer.contains("\r\n\r\n"))
            return;
        requests << buffer;
        QByteArray body;
        if (!m_bodies.isEmpty())
            body = m_bodies.size() > 1 ? m_bodies.takeFirst() : m_bodies.first();
        const QByteArray status = body.isEmpty() ? "404 Not Found" : "200 OK";
        socket->write("HTTP/1.1 " + status + "\r\nContent-Length: " + QByteArray::number(body.size())
                      + "\r\nConnection: close\r\n\r\n" + body);
        socket->disconnectFromHost();
    }

    QTcpServer m_server;
    QList<QByteArray> m_bodies;
    QHash<QTcpSocket*, QByteArray> m_buffers;
};
