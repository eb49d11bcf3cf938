#pragma once

#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>

#include <functional>

// A one-answer HTTP server on 127.0.0.1 for tests: every request gets the same status and
// body, or no answer at all when silent. A trickling server sends the headers at once and then
// one byte of the body at each sendNextByte(). A raw answer is sent as it stands, and the
// connection is left open when it is endless, as a server that never stops sending would.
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

    void sendNextByte()
    {
        for (auto& [socket, sent] : m_trickling) {
            if (!socket || sent >= body.size())
                continue;
            socket->write(body.mid(sent++, 1));
            ++bytesSent;
            if (sent == body.size())
                socket->disconnectFromHost();
        }
    }

    int status = 200;
    QByteArray body;
    bool silent = false;
    bool trickle = false;
    QByteArray raw;
    bool endless = false;
    int bytesSent = 0;
    std::function<void()> onRequest;
    QStringList requestedPaths;

private:
    void answer(QTcpSocket* socket)
    {
        const QByteArray request = socket->readAll();
        const QList<QByteArray> firstLine = request.left(request.indexOf('\r')).split(' ');
        if (firstLine.size() >= 2)
            requestedPaths.append(QString::fromLatin1(firstLine[1]));
        if (onRequest)
            onRequest();
        if (silent)
            return;
        if (!raw.isEmpty()) {
            socket->write(raw);
            bytesSent += raw.size();
            if (!endless)
                socket->disconnectFromHost();
            return;
        }
        socket->write("HTTP/1.1 " + QByteArray::number(status) +
                      " X\r\nContent-Type: text/plain\r\nConnection: close\r\nContent-Length: " +
                      QByteArray::number(body.size()) + "\r\n\r\n");
        if (trickle) {
            m_trickling.append({socket, 0});
            return;
        }
        socket->write(body);
        bytesSent += body.size();
        socket->disconnectFromHost();
    }

    QTcpServer m_server;
    QList<std::pair<QPointer<QTcpSocket>, qsizetype>> m_trickling;
};
