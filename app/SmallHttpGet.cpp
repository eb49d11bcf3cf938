/*
 * Fetches one small document by writing an HTTP/1.1 request to a plain or TLS socket and parsing
 * the reply itself. start() goes through connectTo() to sendRequest(); readAvailable() then
 * gathers bytes in m_received, parses the head once and ends early when the body is complete.
 * Otherwise connectionEnded() judges what arrived when the server closes, and follows a redirect
 * by calling connectTo() again. The outcome passes through succeed() or fail(), which set
 * m_finished before emitting finished().
 */
#include "SmallHttpGet.h"

#include <QSslSocket>
#include <QTcpSocket>

#include <utility>

namespace {

// Chunk sizes and line ends around the chunks of a body of maxBody bytes.
constexpr qsizetype ChunkFraming = 16 * 1024;

bool isRedirect(int status)
{
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

} // namespace

SmallHttpGet::SmallHttpGet(qsizetype maxBody, QObject* parent) : QObject(parent), m_maxBody(maxBody)
{}

// Defined here because the header only forward-declares QTcpSocket, and unique_ptr needs the
// complete type to delete it.
SmallHttpGet::~SmallHttpGet() = default;

void SmallHttpGet::start(const QUrl& url)
{
    connectTo(url);
}

// Clears what belongs to one reply but leaves m_redirects alone, so the limit covers the whole
// chain.
void SmallHttpGet::connectTo(const QUrl& url)
{
    m_url = url;
    m_received.clear();
    m_bodyStart = -1;
    m_status = 0;
    m_contentLength = -1;
    m_chunked = false;
    m_location.clear();
    const bool secure = url.scheme() == QLatin1String("https");
    // This failure emits finished() before start() returns, so connect to the signal first.
    if ((!secure && url.scheme() != QLatin1String("http")) || url.host().isEmpty()) {
        fail();
        return;
    }
    if (secure) {
        auto* socket = new QSslSocket;
        m_socket.reset(socket);
        // The request waits for encrypted, not connected, so that nothing is sent before the TLS
        // handshake is done.
        connect(socket, &QSslSocket::encrypted, this, &SmallHttpGet::sendRequest);
    } else {
        m_socket = std::make_unique<QTcpSocket>();
        connect(m_socket.get(), &QTcpSocket::connected, this, &SmallHttpGet::sendRequest);
    }
    // Beyond the bounds the reply is refused anyway; Qt need not buffer more.
    m_socket->setReadBufferSize(MaxHeaderBytes + m_maxBody + ChunkFraming + 1);
    connect(m_socket.get(), &QTcpSocket::readyRead, this, &SmallHttpGet::readAvailable);
    connect(m_socket.get(), &QTcpSocket::disconnected, this, &SmallHttpGet::connectionEnded);
    connect(m_socket.get(), &QTcpSocket::errorOccurred, this,
            [this](QAbstractSocket::SocketError error) {
                // The request asks the server to close, so a remote close is the normal end of a
                // reply, not a failure.
                if (error == QAbstractSocket::RemoteHostClosedError)
                    connectionEnded();
                else
                    fail();
            });
    const quint16 port = static_cast<quint16>(url.port(secure ? 443 : 80));
    if (secure)
        static_cast<QSslSocket*>(m_socket.get())->connectToHostEncrypted(url.host(), port);
    else
        m_socket->connectToHost(url.host(), port);
}

void SmallHttpGet::sendRequest()
{
    // A path /a with query b=1 and fragment c is requested as /a?b=1.
    const QByteArray target =
        m_url.path(QUrl::FullyEncoded).isEmpty()
            ? QByteArray("/")
            : m_url.toEncoded(QUrl::RemoveScheme | QUrl::RemoveAuthority | QUrl::RemoveFragment);
    QByteArray host = m_url.host(QUrl::FullyEncoded).toLatin1();
    if (m_url.port() != -1)
        host += ':' + QByteArray::number(m_url.port());
    // Nothing here decompresses, hence identity; closing the connection marks the end of a body
    // that gives no length.
    m_socket->write("GET " + target + " HTTP/1.1\r\nHost: " + host +
                    "\r\nUser-Agent: Dorvik\r\nAccept-Encoding: identity\r\nConnection: close"
                    "\r\n\r\n");
}

void SmallHttpGet::readAvailable()
{
    if (m_finished || !m_socket)
        return;
    const qsizetype bound = MaxHeaderBytes + m_maxBody + ChunkFraming;
    // Reading one byte past the bound is enough to tell an oversized reply from one that just
    // fits.
    m_received += m_socket->read(bound + 1 - m_received.size());
    if (m_bodyStart < 0) {
        const qsizetype headEnd = m_received.indexOf("\r\n\r\n");
        if (headEnd < 0) {
            if (m_received.size() > MaxHeaderBytes)
                fail();
            return;
        }
        if (headEnd > MaxHeaderBytes || !parseHead(headEnd)) {
            fail();
            return;
        }
    }
    const qsizetype bodyBytes = m_received.size() - m_bodyStart;
    if (bodyBytes > (m_chunked ? m_maxBody + ChunkFraming : m_maxBody)) {
        fail();
        return;
    }
    // Each arrival decodes the body again from its start, which the size bound keeps affordable; a
    // partial body waits for more.
    if (m_chunked) {
        // The sizes tell early whether the body will fit, and where it ends.
        Dechunked body = dechunk(m_received.mid(m_bodyStart), m_maxBody);
        if (body.state == Dechunked::Invalid)
            fail();
        else if (body.state == Dechunked::Complete)
            finishWith(body);
        return;
    }
    if (m_contentLength >= 0 && bodyBytes >= m_contentLength)
        connectionEnded();
}

// A 2xx body is already decoded and is used as it is; connectionEnded() deals with redirects and
// failures.
void SmallHttpGet::finishWith(Dechunked& body)
{
    if (isRedirect(m_status) || m_status < 200 || m_status > 299)
        connectionEnded();
    else
        succeed(std::move(body.body));
}

bool SmallHttpGet::parseHead(qsizetype headEnd)
{
    const QList<QByteArray> lines = m_received.left(headEnd).split('\n');
    const QList<QByteArray> statusLine = lines.value(0).trimmed().split(' ');
    if (statusLine.size() < 2 || !statusLine[0].startsWith("HTTP/1."))
        return false;
    bool ok = false;
    m_status = statusLine[1].toInt(&ok);
    if (!ok)
        return false;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const qsizetype colon = lines[i].indexOf(':');
        if (colon <= 0)
            continue;
        const QByteArray name = lines[i].left(colon).trimmed().toLower();
        const QByteArray value = lines[i].mid(colon + 1).trimmed();
        if (name == "content-length") {
            // A declared length above the bound refuses the reply before its body is read, even
            // for a redirect.
            m_contentLength = value.toLongLong(&ok);
            if (!ok || m_contentLength < 0 || m_contentLength > m_maxBody)
                return false;
        } else if (name == "transfer-encoding") {
            m_chunked = value.toLower().contains("chunked");
        } else if (name == "location") {
            m_location = m_url.resolved(QUrl::fromEncoded(value));
        }
    }
    // Skips the blank line's four bytes: a head ending at 120 puts the body at 124. Until this is
    // set, -1 means the head is incomplete.
    m_bodyStart = headEnd + 4;
    return true;
}

void SmallHttpGet::connectionEnded()
{
    if (m_finished)
        return;
    if (m_bodyStart < 0) {
        fail();
        return;
    }
    if (isRedirect(m_status) && m_location.isValid()) {
        const bool downgrade = m_url.scheme() == QLatin1String("https") &&
                               m_location.scheme() != QLatin1String("https");
        // With MaxRedirects at 5, the fifth redirect is followed and the sixth fails.
        if (++m_redirects > MaxRedirects || downgrade) {
            fail();
            return;
        }
        // The copy is needed because connectTo() clears m_location while still using its argument.
        // The socket is dropped first, or connectTo() would delete it inside its own signal.
        const QUrl next = m_location;
        dropSocket();
        connectTo(next);
        return;
    }
    if (m_status < 200 || m_status > 299) {
        fail();
        return;
    }
    QByteArray body = m_received.mid(m_bodyStart);
    if (m_chunked) {
        Dechunked decoded = dechunk(body, m_maxBody);
        if (decoded.state != Dechunked::Complete) {
            fail();
            return;
        }
        succeed(std::move(decoded.body));
        return;
    }
    // With a length of 100, a body of 80 bytes fails as cut off and one of 105 is cut to 100.
    if (m_contentLength >= 0) {
        if (body.size() < m_contentLength) {
            fail();
            return;
        }
        body.truncate(m_contentLength);
    }
    succeed(std::move(body));
}

void SmallHttpGet::succeed(QByteArray body)
{
    m_result = std::move(body);
    m_finished = true;
    dropSocket();
    Q_EMIT finished();
}

void SmallHttpGet::fail()
{
    if (m_finished)
        return;
    m_result.reset();
    // Set before the socket is aborted, because abort() can emit disconnected at once and
    // connectionEnded() must then do nothing.
    m_finished = true;
    if (m_socket)
        m_socket->abort();
    dropSocket();
    Q_EMIT finished();
}

// Called from the socket's own signals: it goes once they have returned, and says nothing more.
void SmallHttpGet::dropSocket()
{
    if (!m_socket)
        return;
    m_socket->disconnect(this);
    m_socket.release()->deleteLater();
}

void SmallHttpGet::abort()
{
    fail();
}

// Decodes from the first size line: "5\r\nhello\r\n0\r\n" gives "hello" and Complete. While the
// state is Partial, the body holds whole chunks only.
Dechunked dechunk(const QByteArray& chunked, qsizetype maxBody)
{
    // A size line is a few hex digits and perhaps an extension; a longer one is no size line.
    constexpr qsizetype LongestSizeLine = 256;
    Dechunked result{Dechunked::Partial, QByteArray()};
    qsizetype pos = 0;
    for (;;) {
        const qsizetype lineEnd = chunked.indexOf("\r\n", pos);
        if (lineEnd < 0) {
            result.state =
                chunked.size() - pos > LongestSizeLine ? Dechunked::Invalid : Dechunked::Partial;
            return result;
        }
        QByteArray sizeText = chunked.mid(pos, lineEnd - pos);
        const qsizetype extension = sizeText.indexOf(';');
        if (extension >= 0)
            sizeText.truncate(extension);
        bool ok = false;
        const qint64 size = sizeText.trimmed().toLongLong(&ok, 16);
        // Comparing with the room left avoids an overflowing sum: with a bound of 100 and 90 bytes
        // decoded, size "b" (11) is Invalid before its data arrives.
        if (!ok || size < 0 || size > maxBody - result.body.size()) {
            result.state = Dechunked::Invalid;
            return result;
        }
        pos = lineEnd + 2;
        // The zero size line ends the body; anything after it is not awaited.
        if (size == 0) {
            result.state = Dechunked::Complete;
            return result;
        }
        if (chunked.size() < pos + size + 2)
            return result;
        if (chunked.mid(pos + size, 2) != "\r\n") {
            result.state = Dechunked::Invalid;
            return result;
        }
        result.body += chunked.mid(pos, size);
        pos += size + 2;
    }
}
