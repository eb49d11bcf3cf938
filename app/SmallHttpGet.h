#pragma once

#include <QByteArray>
#include <QObject>
#include <QUrl>

#include <memory>
#include <optional>

class QTcpSocket;

// A chunked transfer's body so far: complete, still arriving, or malformed or longer than the
// bound it was read with.
struct Dechunked
{
    enum State
    {
        Complete,
        Partial,
        Invalid
    } state;
    QByteArray body;
};
Dechunked dechunk(const QByteArray& chunked, qsizetype maxBody);

// One GET over HTTP or HTTPS of a small document, in the caller's event loop. Whatever the
// server sends is bounded: at most MaxHeaderBytes of status line and headers and at most
// maxBody bytes of body are read; a reply past either, a status other than 2xx (after at most
// MaxRedirects redirects, never from HTTPS to HTTP), a cut-off body or a failed connection
// gives nothing. Qt's own HTTP client keeps every header line a server sends.
class SmallHttpGet final : public QObject
{
    Q_OBJECT

public:
    static constexpr qsizetype MaxHeaderBytes = 16 * 1024;
    static constexpr int MaxRedirects = 5;

    explicit SmallHttpGet(qsizetype maxBody, QObject* parent = nullptr);
    ~SmallHttpGet() override;

    void start(const QUrl& url);
    // Ends the GET with nothing.
    void abort();

    bool isFinished() const { return m_finished; }
    // The body, once finished; nothing after a failure.
    const std::optional<QByteArray>& result() const { return m_result; }

Q_SIGNALS:
    void finished();

private:
    void connectTo(const QUrl& url);
    void sendRequest();
    void readAvailable();
    void connectionEnded();
    bool parseHead(qsizetype headEnd);
    void finishWith(Dechunked& body);
    void succeed(QByteArray body);
    void fail();
    void dropSocket();

    qsizetype m_maxBody;
    QUrl m_url;
    int m_redirects = 0;
    std::unique_ptr<QTcpSocket> m_socket;
    QByteArray m_received;
    qsizetype m_bodyStart = -1;
    int m_status = 0;
    qint64 m_contentLength = -1;
    bool m_chunked = false;
    QUrl m_location;
    bool m_finished = false;
    std::optional<QByteArray> m_result;
};
