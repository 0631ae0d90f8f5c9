// The feed: a WebSocket listener on the loopback address, and the program's
// one endpoint unless the rider shares the card with streaming software
// (stream/StreamServer). Every message that decodes as a ride update goes to onState, in
// arrival order, on the thread that owns the Server.
#pragma once

#include "base/Result.h"

#include "feed/RideState.h"

#include <QObject>
#include <QString>

#include <functional>

class QTcpServer;
class QTcpSocket;
class QWebSocketServer;
class QWebSocket;

namespace brisolo {

class Server : public QObject {
    Q_OBJECT
public:
    using OnState = std::function<void(const RideState&)>;
    static constexpr quint16 kPort = 47629;
    // Largest message or frame a peer may send; larger ones close that connection.
    static constexpr qint64 kMaxMessageBytes = 1 << 20;
    // Most bytes read from one peer in one turn of the event loop. Qt only
    // parses a frame once all of it is buffered, so this must hold the largest
    // frame allowed and its header.
    static constexpr qint64 kReadSliceBytes = kMaxMessageBytes + 16;
    // Most answers to its pings a peer may leave unread; past it, that
    // connection is dropped.
    static constexpr qint64 kMaxUnreadBytes = 1 << 20;

    explicit Server(OnState onState, quint16 port = kPort, QObject* parent = nullptr);

    // Starts listening on 127.0.0.1; a failure says why in the words of the
    // log line (the program logs it and carries on without a feed).
    Result<void> start();
    quint16 port() const { return port_; }

private:
    // A TCP connection came: guarded, then handed to the WebSocket handshake.
    void connectTcp();
    // A WebSocket is open.
    void accept();
    // Ends the connection once Qt has sent its close frame on it.
    void endAfterCloseFrame(QWebSocket* socket, QTcpSocket* transport);
    // The TCP connection under an open WebSocket, or null once it has ended.
    QTcpSocket* transportOf(const QWebSocket* socket) const;
    void limitUnread(QTcpSocket* transport);
    // Closes a connection that has not become a WebSocket in time.
    void limitHandshake(QTcpSocket* transport);
    void receive(QWebSocket* socket, const QByteArray& payload);

    quint16 port_;
    OnState onState_;
    // The TCP listener is ours, so each connection's socket is known before
    // the WebSocket layer takes it; the WebSocket server only shakes hands.
    QTcpServer* tcp_ = nullptr;
    QWebSocketServer* handshakes_ = nullptr;
};

} // namespace brisolo
