#include "feed/Server.h"

#include "feed/SystemLog.h"

#include <QTcpSocket>
#include <QWebSocket>
#include <QWebSocketServer>

namespace brisolo {

Server::Server(OnState onState, quint16 port, QObject* parent)
    : QObject(parent), port_(port), onState_(std::move(onState))
{
}

bool Server::start()
{
    // Loopback only: nothing off this computer can reach the feed. Qt sets
    // SO_REUSEADDR, answers pings by itself and accepts any request path.
    auto* listener = new QWebSocketServer(QStringLiteral("brisolo-hud"), QWebSocketServer::NonSecureMode, this);
    if (!listener->listen(QHostAddress::LocalHost, port_)) {
        logError(QStringLiteral("Brisolo HUD: cannot listen on %1: %2").arg(port_).arg(listener->errorString()));
        delete listener;
        return false;
    }
    connect(listener, &QWebSocketServer::newConnection, this, &Server::accept);
    listener_ = listener;
    return true;
}

void Server::accept()
{
    while (QWebSocket* socket = listener_->nextPendingConnection()) {
        // Owned by the Server so none outlives it; deleted as soon as it ends.
        socket->setParent(this);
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
        connect(socket, qOverload<QAbstractSocket::SocketError>(&QWebSocket::error), socket, &QWebSocket::abort);
        connect(socket, &QWebSocket::disconnected, socket, &QObject::deleteLater);
        limitUnread(socket);
        // A peer that left while still queued has already sent its disconnected().
        if (socket->state() == QAbstractSocket::UnconnectedState)
            socket->deleteLater();
    }
}

void Server::limitUnread(QWebSocket* socket)
{
    // Qt answers every ping itself and keeps each answer until the peer reads
    // it, without limit: a peer that sends pings and never reads would make
    // this program's memory grow as fast as it sends. Qt says nothing when a
    // ping comes in, but the TCP socket underneath does, and Qt keeps that
    // socket under the listener (the hostile-peer test fails should a later
    // Qt keep it elsewhere).
    const auto transports = listener_->findChildren<QTcpSocket*>();
    for (QTcpSocket* transport : transports) {
        if (transport->state() != QAbstractSocket::ConnectedState || transport->peerPort() != socket->peerPort()
            || transport->peerAddress() != socket->peerAddress())
            continue;
        connect(transport, &QIODevice::readyRead, socket, [socket] {
            if (socket->bytesToWrite() > kMaxUnreadBytes)
                socket->abort();
        });
        return;
    }
}

void Server::receive(QWebSocket*, const QByteArray& payload)
{
    // A message that is not a JSON object is dropped; the connection reads on.
    if (const auto state = RideState::decode(payload))
        onState_(*state);
}

} // namespace brisolo

#include "moc_Server.cpp"
