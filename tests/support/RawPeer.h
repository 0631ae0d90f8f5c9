// A WebSocket client written by hand on a plain TCP socket, so tests can send
// what no well-behaved client would: any opcode, reserved bits, unmasked or
// oversized frames, lengths that lie, handshakes left unfinished, and peers
// that stop reading.
#pragma once

#include <QByteArray>
#include <QTcpSocket>

#include <functional>
#include <optional>

namespace rawpeer {

constexpr quint8 kContinuation = 0x0;
constexpr quint8 kText = 0x1;
constexpr quint8 kBinary = 0x2;
constexpr quint8 kClose = 0x8;
constexpr quint8 kPing = 0x9;

struct Frame {
    quint8 opcode = kBinary;
    bool fin = true;
    quint8 rsv = 0; // the three reserved bits: 4 is RSV1, 2 is RSV2, 1 is RSV3
    bool masked = true;
    QByteArray payload;
    // What the header claims the payload's length to be, when it lies.
    std::optional<quint64> claimedLength;
};

// The frame as it goes on the wire: header, masking key, payload masked with it.
QByteArray encode(const Frame& frame);

// A client's opening handshake for `path`, whole.
QByteArray handshakeRequest(quint16 port, const QByteArray& path = "/");

// One peer on one TCP connection. Every wait runs the event loop, so a server
// in the same thread goes on working meanwhile.
class Peer {
public:
    Peer();

    // Starts connecting and, once connected, sends `greeting` (some or all
    // of a handshake, or nothing). Returns at once.
    void connectTo(quint16 port, const QByteArray& greeting = {});
    // Connects, sends the opening handshake and waits for the 101 answer.
    bool open(quint16 port, int timeoutMs);
    bool upgraded() const { return upgraded_; }

    void write(const QByteArray& bytes) { socket_.write(bytes); }
    // Writes what `next` yields, a piece at a time whenever little is left
    // to send, until it yields nothing or the connection ends. The peer's
    // own memory stays small however much is sent.
    void stream(std::function<QByteArray()> next);
    // Takes no more bytes from the kernel: the server's writes pile up.
    void stopReading();

    bool waitForDisconnected(int timeoutMs);
    bool connected() const { return socket_.state() == QAbstractSocket::ConnectedState; }
    // The code of the server's close frame, once one has come.
    std::optional<quint16> closeCode() const { return closeCode_; }
    QTcpSocket& socket() { return socket_; }

private:
    void read();
    void topUp();

    QTcpSocket socket_;
    QByteArray received_;
    QByteArray greeting_;
    bool upgraded_ = false;
    std::optional<quint16> closeCode_;
    std::function<QByteArray()> next_;
};

} // namespace rawpeer
