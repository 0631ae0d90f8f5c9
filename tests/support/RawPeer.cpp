/*
 * Builds WebSocket bytes by hand and drives one client socket with them. Peer works through socket
 * signals: connecting sends the greeting, readyRead leads to read(), which takes the HTTP answer
 * and then the server's frames, and bytesWritten lets topUp() fetch more of a stream.
 */
#include "RawPeer.h"

#include <QHostAddress>
#include <QtEndian>
#include <QtTest>

namespace rawpeer {

namespace {

constexpr quint32 kMaskKey = 0x37fa213d;
// Bytes left in the socket's own buffer below which stream() writes more.
constexpr qint64 kLowWater = 256 * 1024;

void appendBigEndian(QByteArray& out, quint64 value, int bytes)
{
    for (int i = bytes - 1; i >= 0; --i)
        out.append(char((value >> (8 * i)) & 0xff));
}

} // namespace

QByteArray encode(const Frame& frame)
{
    QByteArray out;
    // A final text frame starts with 0x81; with rsv 4 it starts with 0xc1.
    out.append(char((frame.fin ? 0x80 : 0) | ((frame.rsv & 0x7) << 4) | (frame.opcode & 0xf)));
    // Only the header uses the claimed length; the payload goes out at its real size.
    const quint64 length = frame.claimedLength.value_or(quint64(frame.payload.size()));
    const char maskBit = frame.masked ? char(0x80) : 0;
    // Up to 125 fits in the second byte; 126 there announces two length bytes and 127 eight. An
    // unmasked 300 goes as 126, 0x01, 0x2c.
    if (length < 126) {
        out.append(char(maskBit | char(length)));
    } else if (length <= 0xffff) {
        out.append(char(maskBit | 126));
        appendBigEndian(out, length, 2);
    } else {
        out.append(char(maskBit | 127));
        appendBigEndian(out, length, 8);
    }
    if (!frame.masked)
        return out + frame.payload;
    appendBigEndian(out, kMaskKey, 4);
    QByteArray payload = frame.payload;
    // Byte i takes key byte i % 4 in the order the key was sent: bytes 0 and 4 use 0x37, byte 1
    // uses 0xfa.
    for (qsizetype i = 0; i < payload.size(); ++i)
        payload[i] = char(payload[i] ^ char(kMaskKey >> (8 * (3 - i % 4))));
    return out + payload;
}

QByteArray handshakeRequest(quint16 port, const QByteArray& path)
{
    return "GET " + path + " HTTP/1.1\r\nHost: 127.0.0.1:" + QByteArray::number(port)
        + "\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
          "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\n\r\n";
}

Peer::Peer()
{
    QObject::connect(&socket_, &QTcpSocket::connected, &socket_, [this] {
        if (!greeting_.isEmpty())
            socket_.write(greeting_);
    });
    QObject::connect(&socket_, &QTcpSocket::readyRead, &socket_, [this] { read(); });
    QObject::connect(&socket_, &QTcpSocket::bytesWritten, &socket_, [this] { topUp(); });
}

void Peer::connectTo(quint16 port, const QByteArray& greeting)
{
    greeting_ = greeting;
    socket_.connectToHost(QHostAddress::LocalHost, port);
}

bool Peer::open(quint16 port, int timeoutMs)
{
    connectTo(port, handshakeRequest(port));
    // A refused or dropped connection ends the wait early; the last test tells that from success.
    return QTest::qWaitFor([this] { return upgraded_ || socket_.state() == QAbstractSocket::UnconnectedState; },
                           timeoutMs)
        && upgraded_;
}

void Peer::stream(std::function<QByteArray()> next)
{
    next_ = std::move(next);
    topUp();
}

void Peer::topUp()
{
    // The queue stays below the low-water mark plus one piece; bytesWritten calls this again as it
    // drains.
    while (next_ && connected() && socket_.bytesToWrite() < kLowWater) {
        const QByteArray piece = next_();
        if (piece.isEmpty()) {
            next_ = nullptr;
            return;
        }
        socket_.write(piece);
    }
}

void Peer::stopReading()
{
    // A small kernel buffer too, so the server's side fills up soon.
    socket_.setSocketOption(QAbstractSocket::ReceiveBufferSizeSocketOption, 4096);
    // The size 1 is also the mark by which read() knows to leave the bytes alone.
    socket_.setReadBufferSize(1);
}

bool Peer::waitForDisconnected(int timeoutMs)
{
    return QTest::qWaitFor([this] { return socket_.state() == QAbstractSocket::UnconnectedState; },
                           timeoutMs);
}

void Peer::read()
{
    // A peer that stopped reading leaves what came in the kernel's buffer.
    if (socket_.readBufferSize() == 1)
        return;
    received_ += socket_.readAll();
    if (!upgraded_) {
        // The answer may arrive in parts, which gather in received_ until the blank line is there.
        const qsizetype end = received_.indexOf("\r\n\r\n");
        if (end < 0)
            return;
        upgraded_ = received_.startsWith("HTTP/1.1 101");
        // Frame bytes that came along with the answer stay and are parsed below.
        received_.remove(0, end + 4);
    }
    // The server's frames are never masked and, here, never longer than 125 bytes.
    while (received_.size() >= 2) {
        const int length = received_[1] & 0x7f;
        if (received_.size() < 2 + length)
            return;
        // The code follows the two header bytes, high byte first: 0x03 0xe8 is 1000. A close frame
        // without a payload sets none, and the first code is kept.
        if ((received_[0] & 0xf) == kClose && length >= 2 && !closeCode_)
            closeCode_ = qFromBigEndian<quint16>(received_.constData() + 2);
        received_.remove(0, 2 + length);
    }
}

} // namespace rawpeer
