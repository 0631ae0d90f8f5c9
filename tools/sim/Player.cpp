/*
 * Drives a ride over a WebSocket client with two timers: one paces the updates, the other spaces
 * out connection attempts. Connecting sends an update at once and starts the ticks; losing or
 * failing to get a connection stops them and arms the retry, with the ride position kept. `stop`
 * ends both timers, and `finished` follows once the socket is unconnected.
 */
#include "Player.h"

#include <QJsonDocument>
#include <QUrl>

#include <algorithm>
#include <cstdio>

// The script is held by reference and must outlive the player; the options are copied.
Player::Player(const RideScript& script, const SimOptions& options, QObject* parent)
    : QObject(parent), script_(script), options_(options)
{
    ride_ = std::min(options_.start, script_.length());
    // A negative duration plays to the script's end; a longer one than remains is cut there.
    end_ = options_.duration < 0 ? script_.length() : std::min(script_.length(), ride_ + options_.duration);

    ticks_.setTimerType(Qt::PreciseTimer);
    // A rate of 4 gives 250 ms. The floor of 1 ms keeps rates above 1000 from giving a zero
    // interval.
    ticks_.setInterval(std::max(1, int(1000 / options_.rate)));
    retry_.setSingleShot(true);
    retry_.setInterval(1000);
    connect(&ticks_, &QTimer::timeout, this, &Player::tick);
    connect(&retry_, &QTimer::timeout, this, &Player::connectNow);
    connect(&socket_, &QWebSocket::connected, this, &Player::onConnected);
    // A refused connect never reports `disconnected`, only the state change.
    connect(&socket_, &QWebSocket::stateChanged, this, [this](QAbstractSocket::SocketState s) {
        if (s == QAbstractSocket::UnconnectedState)
            onUnconnected();
    });
}

void Player::start() { connectNow(); }

void Player::stop()
{
    if (stopping_)
        return;
    stopping_ = true;
    ticks_.stop();
    retry_.stop();
    // With no connection to close, no state change would follow, so `finished` is emitted here.
    if (socket_.state() == QAbstractSocket::UnconnectedState) {
        emit finished();
        return;
    }
    socket_.close(QWebSocketProtocol::CloseCodeNormal);
    // A HUD that never answers the close must not keep us waiting.
    QTimer::singleShot(2000, this, [this] { socket_.abort(); });
}

void Player::connectNow()
{
    if (stopping_)
        return;
    if (!waitingSaid_)
        say(QStringLiteral("waiting for the HUD on ws://127.0.0.1:%1 \u2026").arg(options_.port));
    waitingSaid_ = true;
    socket_.open(QUrl(QStringLiteral("ws://127.0.0.1:%1/").arg(options_.port)));
}

void Player::onConnected()
{
    waitingSaid_ = false;
    say(QStringLiteral("connected; riding from %1 s of %2 s").arg(int(ride_)).arg(int(end_)));
    send();
    if (options_.once) {
        stop();
        return;
    }
    ticks_.start();
}

void Player::onUnconnected()
{
    ticks_.stop();
    if (stopping_) {
        emit finished();
        return;
    }
    if (!retry_.isActive())
        retry_.start();
}

void Player::tick()
{
    if (ride_ >= end_) { // the last second went out with the previous tick
        say(QStringLiteral("ride over"));
        stop();
        return;
    }
    // At speed 2 and rate 4 each tick advances 0.5 s, and the cap makes the last update fall
    // exactly on `end_`.
    ride_ = std::min(ride_ + options_.speed / options_.rate, end_);
    send();
}

void Player::send()
{
    socket_.sendTextMessage(QString::fromUtf8(QJsonDocument(script_.at(ride_)).toJson(QJsonDocument::Compact)));
}

void Player::say(const QString& line)
{
    std::fprintf(stderr, "brisolo-sim: %s\n", qPrintable(line));
    std::fflush(stderr);
}

#include "moc_Player.cpp"
