// The card for streaming software: a small GET-only HTTP responder on the
// loopback address, a second endpoint beside the feed's, started only while
// the rider shares the card. It serves the page (/) and the card's picture
// (/card.png) and nothing else; every connection carries one request and its
// answer, then ends.
//
// Guarded as the feed's listener is: a bounded head, a bounded number of
// connections (a new one over the cap ends the oldest that has not finished
// its request), a deadline for each request and for its answer, and at most a
// little of what a peer sends after its request is read and dropped.
#pragma once

#include "base/Result.h"
#include "feed/Server.h"
#include "state/Intake.h"
#include "stream/CardPicture.h"

#include <QList>
#include <QObject>
#include <QTimer>

#include <memory>

class QTcpServer;

namespace brisolo {

class Model;

namespace stream {
class Exchange;
}

class StreamServer : public QObject {
    Q_OBJECT
public:
    // Beside the feed's.
    static constexpr quint16 kPort = Server::kPort + 1;
    // A browser's request head is well under 2 KiB.
    static constexpr qsizetype kMaxHeadBytes = 8 * 1024;
    static constexpr int kMaxConnections = 16;
    // For a request to arrive whole, and again for its answer to be taken.
    static constexpr int kDeadlineMs = 10000;
    // How long a page asking for a picture it has waits for another: then
    // it is told nothing changed (304) and asks again.
    static constexpr int kHoldMs = 25000;
    // Read and dropped after a request, so closing does not reset the
    // connection before the peer has read its answer.
    static constexpr qint64 kMaxDrainBytes = 64 * 1024;

    struct Timing {
        int deadlineMs = kDeadlineMs;
        int holdMs = kHoldMs;
    };

    explicit StreamServer(const Model& model, quint16 port = kPort, QObject* parent = nullptr);
    StreamServer(const Model& model, quint16 port, Clock clock, Timing timing, QObject* parent = nullptr);
    ~StreamServer() override;

    // Listens on 127.0.0.1; a failure names the port and why.
    Result<void> start();
    // Closes the port and ends every connection, at once.
    void stop();
    bool listening() const { return tcp_ != nullptr; }
    quint16 port() const { return port_; }
    // Open connections, and those of them waiting for another picture.
    int connections() const;
    int waiting() const;
    const CardPicture& picture() const { return picture_; }

private:
    friend class stream::Exchange;
    void connectTcp();
    // The model changed: waiting pages learn of it once the event loop comes round.
    void changeSoon();
    void answerWaiting();
    void answer(stream::Exchange* x);
    void follow();

    const Model& model_;
    quint16 port_;
    Timing timing_;
    CardPicture picture_;
    // Tells a picture apart from one of an earlier run with the same version.
    QByteArray run_;
    QTcpServer* tcp_ = nullptr;
    // The card leaving by itself, while a page waits.
    QTimer leaves_;
    // Open connections, in the order they came.
    QList<stream::Exchange*> exchanges_;
    bool changing_ = false;
};

} // namespace brisolo
