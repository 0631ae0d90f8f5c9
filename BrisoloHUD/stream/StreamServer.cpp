#include "stream/StreamServer.h"

#include "state/Model.h"
#include "stream/StreamPage.h"
#include "stream/StreamRequest.h"

#include <QDateTime>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <sys/socket.h>

#include <QList>
#include <QPointer>

#include <algorithm>
#include <cmath>

namespace brisolo {

namespace stream {

// One connection, from its request to the end of its answer.
class Exchange : public QObject {
public:
    enum class Stage { Reading, Waiting, Answering };

    Exchange(StreamServer& server, QTcpSocket* socket) : QObject(&server), server_(server), socket_(socket)
    {
        socket_->setParent(this);
        // Qt stops taking bytes from the kernel once this much waits unread:
        // a header of megabytes stays in the peer's own buffers.
        socket_->setReadBufferSize(StreamServer::kMaxHeadBytes + 1);
        deadline_.setSingleShot(true);
        connect(&deadline_, &QTimer::timeout, this, [this] {
            if (stage_ == Stage::Waiting)
                send(response(304, {}, {}, "ETag: " + *asked_.has + "\r\n"));
            else
                end();
        });
        deadline_.start(server.timing_.deadlineMs);
        connect(socket_, &QIODevice::readyRead, this, &Exchange::read);
        connect(socket_, &QIODevice::bytesWritten, this, &Exchange::written);
        connect(socket_, &QAbstractSocket::disconnected, this, &Exchange::end);
        connect(socket_, &QAbstractSocket::errorOccurred, this, &Exchange::end);
    }

    Stage stage() const { return stage_; }

    // Reads what the peer has sent so far; true when that was its whole request.
    bool readWhatCame()
    {
        const QPointer<Exchange> self(this);
        socket_->waitForReadyRead(0);
        return self && !ended_ && stage_ != Stage::Reading;
    }
    const Asked& asked() const { return asked_; }

    // Sends the whole answer; the connection ends once it is taken.
    void send(const QByteArray& bytes)
    {
        stage_ = Stage::Answering;
        deadline_.start(server_.timing_.deadlineMs);
        socket_->write(bytes);
    }

    // A page waiting for a picture other than the one it has; told after
    // a while that nothing changed.
    void wait()
    {
        stage_ = Stage::Waiting;
        deadline_.start(server_.timing_.holdMs);
    }

    // Ends the connection at once.
    void end()
    {
        if (ended_)
            return;
        ended_ = true;
        server_.exchanges_.removeOne(this);
        disconnect(socket_, nullptr, this, nullptr);
        socket_->abort();
        deleteLater();
    }
    bool ended() const { return ended_; }

private:
    void read()
    {
        if (stage_ != Stage::Reading) {
            drain();
            return;
        }
        head_ += socket_->read(StreamServer::kMaxHeadBytes + 1 - head_.size());
        const std::optional<qsizetype> end = headEnd(head_);
        if (!end) {
            if (head_.size() > StreamServer::kMaxHeadBytes)
                send(response(431, "text/plain", "request head too large\n"));
            return;
        }
        // Bytes behind the head are a body or a second request: neither is taken.
        drained_ = head_.size() - *end;
        Answer answer = stream::read(QByteArrayView(head_).first(*end), server_.port());
        head_.clear();
        if (drained_ > 0 && std::holds_alternative<Asked>(answer))
            answer = Refused{413};
        if (const Refused* no = std::get_if<Refused>(&answer)) {
            const QByteArray allow = no->status == 405 ? "Allow: GET\r\n" : "";
            send(response(no->status, "text/plain", "refused\n", allow));
            return;
        }
        asked_ = std::get<Asked>(answer);
        server_.answer(this);
    }

    void drain()
    {
        drained_ += socket_->skip(socket_->bytesAvailable());
        if (drained_ > StreamServer::kMaxDrainBytes)
            end();
    }

    void written()
    {
        if (stage_ != Stage::Answering || socket_->bytesToWrite() > 0 || closing_)
            return;
        // The answer is out: say so with a FIN, and end when the peer does,
        // reading what it still sends meanwhile (a little, till the deadline).
        closing_ = true;
        socket_->flush();
        ::shutdown(int(socket_->socketDescriptor()), SHUT_WR);
        drain();
    }

    StreamServer& server_;
    QTcpSocket* socket_;
    QTimer deadline_;
    QByteArray head_;
    Asked asked_;
    Stage stage_ = Stage::Reading;
    qint64 drained_ = 0;
    bool closing_ = false;
    bool ended_ = false;
};

} // namespace stream

using stream::Exchange;

StreamServer::StreamServer(const Model& model, quint16 port, QObject* parent)
    : StreamServer(model, port, steadyClock, Timing{}, parent)
{
}

StreamServer::StreamServer(const Model& model, quint16 port, Clock clock, Timing timing, QObject* parent)
    : QObject(parent), model_(model), port_(port), timing_(timing), picture_(model, std::move(clock))
{
    leaves_.setSingleShot(true);
    leaves_.setTimerType(Qt::PreciseTimer);
    connect(&leaves_, &QTimer::timeout, this, &StreamServer::answerWaiting);
    connect(&model_, &Model::changed, this, &StreamServer::changeSoon);
}

StreamServer::~StreamServer() { stop(); }

Result<void> StreamServer::start()
{
    if (tcp_)
        return Done{};
    // Loopback only, as the feed.
    auto* tcp = new QTcpServer(this);
    if (!tcp->listen(QHostAddress::LocalHost, port_)) {
        const QString why = QStringLiteral("cannot share the card on port %1: %2").arg(port_).arg(tcp->errorString());
        delete tcp;
        return failure(why);
    }
    tcp_ = tcp;
    run_ = QByteArray::number(QDateTime::currentMSecsSinceEpoch(), 36);
    connect(tcp_, &QTcpServer::newConnection, this, &StreamServer::connectTcp);
    return Done{};
}

void StreamServer::stop()
{
    delete tcp_;
    tcp_ = nullptr;
    leaves_.stop();
    for (Exchange* x : QList(exchanges_))
        x->end();
}

int StreamServer::connections() const
{
    return int(exchanges_.size());
}

int StreamServer::waiting() const
{
    return int(std::count_if(exchanges_.begin(), exchanges_.end(),
                             [](const Exchange* x) { return x->stage() == Exchange::Stage::Waiting; }));
}

void StreamServer::connectTcp()
{
    while (QTcpSocket* socket = tcp_->nextPendingConnection()) {
        // Over the cap, the oldest that has not finished asking makes room: a
        // flood cannot keep a page out, and a page's request is never that
        // slow. What has come on it is read first: Qt takes new connections
        // in a batch before it reads any of them.
        while (connections() >= kMaxConnections) {
            Exchange* oldest = nullptr;
            for (Exchange* x : std::as_const(exchanges_))
                if (x->stage() == Exchange::Stage::Reading) {
                    oldest = x;
                    break;
                }
            if (!oldest)
                break;
            if (!oldest->readWhatCame())
                oldest->end();
        }
        if (connections() >= kMaxConnections) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        exchanges_ << new Exchange(*this, socket);
    }
}

void StreamServer::answer(Exchange* x)
{
    const stream::Asked& asked = x->asked();
    if (asked.what == stream::Asked::What::Page) {
        x->send(stream::response(200, "text/html; charset=utf-8", stream::page(),
                                 "Content-Security-Policy: default-src 'none'; img-src 'self' blob:; "
                                 "connect-src 'self'; script-src 'unsafe-inline'; style-src 'unsafe-inline'\r\n"
                                 "Referrer-Policy: no-referrer\r\n"));
        return;
    }
    const QByteArray tag = '"' + run_ + '-' + QByteArray::number(picture_.version()) + '-'
        + QByteArray::number(asked.scale) + '"';
    if (asked.has && *asked.has == tag) {
        // Already waiting: it waits on, to its first deadline.
        if (x->stage() != Exchange::Stage::Waiting) {
            x->wait();
            follow();
        }
        return;
    }
    x->send(stream::response(200, "image/png", picture_.png(asked.scale), "ETag: " + tag + "\r\n"));
}

void StreamServer::changeSoon()
{
    // Only a waiting page needs to know; without one nothing runs here.
    if (changing_ || !tcp_ || waiting() == 0)
        return;
    changing_ = true;
    // One look for all the changes of one turn of the event loop.
    QTimer::singleShot(0, this, &StreamServer::answerWaiting);
}

void StreamServer::answerWaiting()
{
    changing_ = false;
    for (Exchange* x : QList(exchanges_))
        if (x->stage() == Exchange::Stage::Waiting)
            answer(x);
    follow();
}

void StreamServer::follow()
{
    // While a page waits and the card shows, the card's leaving is a change
    // no update brings: a timer marks it.
    const std::optional<Seconds> left = picture_.leavesIn();
    if (waiting() == 0 || !left) {
        leaves_.stop();
        return;
    }
    // A millisecond past, so the card has left when the timer fires.
    leaves_.start(int(std::ceil(*left * 1000)) + 1);
}

} // namespace brisolo

#include "moc_StreamServer.cpp"
