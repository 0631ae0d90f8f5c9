#include "feed/Server.h"

#include "base/Trace.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QWebSocket>
#include <QWebSocketServer>

namespace brisolo {

namespace {

// The handshake deadline a TCP connection carries until it becomes a WebSocket.
constexpr char kHandshakeDeadline[] = "brisolo-handshake-deadline";

// The far end of a connection, for the trace: "127.0.0.1:40312".
QString peerOf(const QAbstractSocket* s) { return s->peerAddress().toString() + u':' + QString::number(s->peerPort()); }
QString peerOf(const QWebSocket* s) { return s->peerAddress().toString() + u':' + QString::number(s->peerPort()); }

} // namespace

Server::Server(OnState onState, quint16 port, QObject* parent)
    : QObject(parent), port_(port), onState_(std::move(onState))
{
}

Result<void> Server::start()
{
    // Loopback only: nothing off this computer can reach the feed. Qt sets
    // SO_REUSEADDR on the listener; the WebSocket layer answers pings by
    // itself and accepts any request path.
    auto* tcp = new QTcpServer(this);
    if (!tcp->listen(QHostAddress::LocalHost, port_)) {
        const QString why = QStringLiteral("cannot listen on %1: %2").arg(port_).arg(tcp->errorString());
        delete tcp;
        return failure(why);
    }
    tcp_ = tcp;
    qCDebug(traceFeed, "listening on 127.0.0.1:%u", unsigned(port_));
    handshakes_ = new QWebSocketServer(QStringLiteral("brisolo-hud"), QWebSocketServer::NonSecureMode, this);
    connect(tcp_, &QTcpServer::newConnection, this, &Server::connectTcp);
    connect(handshakes_, &QWebSocketServer::newConnection, this, &Server::accept);
    return Done{};
}

void Server::connectTcp()
{
    while (QTcpSocket* transport = tcp_->nextPendingConnection()) {
        qCDebug(traceFeed, "connection from %s", qUtf8Printable(peerOf(transport)));
        limitUnread(transport);
        limitHandshake(transport);
        // The WebSocket server takes the socket over, and deletes it when done.
        handshakes_->handleConnection(transport);
    }
}

void Server::accept()
{
    while (QWebSocket* socket = handshakes_->nextPendingConnection()) {
        // Owned by the Server so none outlives it; deleted as soon as it ends.
        socket->setParent(this);
        QTcpSocket* transport = transportOf(socket);
        // A WebSocket has no handshake left to time out.
        if (transport)
            delete transport->findChild<QTimer*>(QLatin1String(kHandshakeDeadline), Qt::FindDirectChildrenOnly);
        // Qt's own limit is about 2 GiB, enough for one peer to exhaust memory.
        // Past this size Qt closes that connection alone with code 1009.
        socket->setMaxAllowedIncomingMessageSize(kMaxMessageBytes);
        socket->setMaxAllowedIncomingFrameSize(kMaxMessageBytes);
        // Take a flooding peer's bytes a slice at a time, so each turn of the
        // event loop stays short and the HUD still repaints and answers clicks.
        socket->setReadBufferSize(kReadSliceBytes);

        // Text and binary messages are both JSON bytes.
        connect(socket, &QWebSocket::textMessageReceived, this,
                [this, socket](const QString& text) { receive(socket, text.toUtf8()); });
        connect(socket, &QWebSocket::binaryMessageReceived, this,
                [this, socket](const QByteArray& bytes) { receive(socket, bytes); });
        const auto failed = [socket] {
            qCDebug(traceFeed, "error on the WebSocket from %s: %s", qUtf8Printable(peerOf(socket)),
                    qUtf8Printable(socket->errorString()));
            socket->abort();
        };
#if QT_VERSION >= QT_VERSION_CHECK(6, 5, 0)
        connect(socket, &QWebSocket::errorOccurred, socket, failed);
#else
        connect(socket, qOverload<QAbstractSocket::SocketError>(&QWebSocket::error), socket, failed);
#endif
        endAfterCloseFrame(socket, transport);
        qCDebug(traceFeed, "WebSocket open from %s, path %s", qUtf8Printable(peerOf(socket)),
                qUtf8Printable(socket->requestUrl().path()));
        connect(socket, &QWebSocket::disconnected, socket, [socket, peer = peerOf(socket)] {
            qCDebug(traceFeed, "WebSocket from %s closed: code %d%s", qUtf8Printable(peer), int(socket->closeCode()),
                    qUtf8Printable(socket->closeReason().isEmpty() ? QString() : u' ' + socket->closeReason()));
        });
        connect(socket, &QWebSocket::disconnected, socket, &QObject::deleteLater);
        // A peer that left while still queued has already sent its disconnected().
        if (socket->state() == QAbstractSocket::UnconnectedState)
            socket->deleteLater();
    }
}

void Server::endAfterCloseFrame(QWebSocket* socket, QTcpSocket* transport)
{
    // When a peer breaks the protocol (a frame over the cap, reserved bits,
    // text that is not UTF-8...), Qt sends its close frame; Qt 6.4 and 6.8
    // then close the TCP connection at once. Qt 6.11 instead waits up to 3 s
    // for the peer's own close frame and reads on meanwhile, taking the bytes
    // behind the refused header as frames: the rest of a huge payload becomes
    // an error, another close and another timer every few bytes, for as long
    // as it flows, and a message behind the refused frame is still delivered.
    // So the connection ends here, as older Qt ended it: Qt emits
    // aboutToClose once its close frame is written, and closing the TCP
    // socket drops what it has not read yet while the close frame still goes out.
    if (!transport)
        return;
    connect(
        socket, &QWebSocket::aboutToClose, transport,
        [socket, transport] {
            // The signal also passes on the TCP socket's own closing (the peer
            // left, or it was aborted); no close frame went out then, and the
            // socket is closing already. A peer's normal close needs nothing
            // either: Qt closes the TCP socket after answering it.
            if (socket->closeCode() != QWebSocketProtocol::CloseCodeNormal)
                transport->close();
        },
        // Closing the TCP socket passes on aboutToClose again.
        Qt::SingleShotConnection);
}

QTcpSocket* Server::transportOf(const QWebSocket* socket) const
{
    // The TCP listener keeps its connections as its children; the WebSocket
    // does not say which one it took over, but its far end is that of one
    // open connection alone.
    for (QTcpSocket* transport : tcp_->findChildren<QTcpSocket*>(Qt::FindDirectChildrenOnly))
        if (transport->state() == QAbstractSocket::ConnectedState && transport->peerPort() == socket->peerPort()
            && transport->peerAddress() == socket->peerAddress())
            return transport;
    return nullptr;
}

void Server::limitUnread(QTcpSocket* transport)
{
    // Qt answers every ping itself and keeps each answer until the peer reads
    // it, without limit: a peer that sends pings and never reads would make
    // this program's memory grow as fast as it sends. Qt says nothing when a
    // ping comes in, but the TCP socket underneath sees every byte arrive,
    // and what waits to be written is its own count.
    connect(transport, &QIODevice::readyRead, transport, [transport] {
        if (transport->bytesToWrite() > kMaxUnreadBytes) {
            qCDebug(traceFeed, "connection from %s dropped: it leaves its ping answers unread",
                    qUtf8Printable(peerOf(transport)));
            transport->abort();
        }
    });
}

void Server::limitHandshake(QTcpSocket* transport)
{
    // A WebSocket server times out openings only on connections it accepted
    // itself; handed one, it would wait for ever on a peer that never ends
    // its request. The timer goes with the socket, or once it is a WebSocket.
    auto* timeout = new QTimer(transport);
    timeout->setObjectName(QLatin1String(kHandshakeDeadline));
    timeout->setSingleShot(true);
    connect(timeout, &QTimer::timeout, transport, [transport] {
        qCDebug(traceFeed, "connection from %s dropped: no WebSocket handshake in time", qUtf8Printable(peerOf(transport)));
        transport->abort();
    });
    timeout->start(handshakes_->handshakeTimeoutMS());
}

void Server::receive(QWebSocket* socket, const QByteArray& payload)
{
    // A message that is not a JSON object is dropped; the connection reads on.
    if (const auto state = RideState::decode(payload))
        onState_(*state);
    else
        qCDebug(traceFeed, "message of %lld bytes from %s dropped: not a JSON object", qlonglong(payload.size()),
                qUtf8Printable(peerOf(socket)));
}

} // namespace brisolo

#include "moc_Server.cpp"
