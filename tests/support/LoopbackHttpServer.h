#pragma once

#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>

// A one-answer HTTP server on 127.0.0.1 for tests: every request gets the same status and
// body, or no answer at all when silent.
class LoopbackHttpServer final : public QObject
{
public:
    LoopbackHttpServer()
    {
        m_server.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = m_server.nextPendingConnection()) {
                socket->setParent(this);
                QObject::connect(socket, &QTcpSocket::readyRead, socket,
                                 [this, socket] { answer(socket); });
            }
        });
    }

    QUrl url() const
    {
        return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(m_server.serverPort()));
    }

    int status = 200;
    QByteArray body;
    bool silent = false;
    QStringList requestedPaths;

private:
    void answer(QTcpSocket* socket)
    {
        const QByteArray request = socket->readAll();
        const QList<QByteArray> firstLine = request.left(request.indexOf('\r')).split(' ');
        if (firstLine.size() >= 2)
            requestedPaths.append(QString::fromLatin1(firstLine[1]));
        if (silent)
            return;
        socket->write("HTTP/1.1 " + QByteArray::number(status) +
                      " X\r\nContent-Type: text/plain\r\nConnection: close\r\nContent-Length: " +
                      QByteArray::number(body.size()) + "\r\n\r\n" + body);
        socket->disconnectFromHost();
    }

    QTcpServer m_server;
};
