// TEMPORARY FEED STUB: stands in for the real listener until the feed lands,
// so the shell links and its desktop tests can run. Drop at merge.
#include "feed/Server.h"

#include <QJsonDocument>
#include <QWebSocket>
#include <QWebSocketServer>

Server::Server(OnState onState, quint16 port, QObject* parent)
    : QObject(parent), port_(port), onState_(std::move(onState))
{
}

bool Server::start()
{
    listener_ = new QWebSocketServer(QStringLiteral("brisolo-hud"), QWebSocketServer::NonSecureMode, this);
    connect(listener_, &QWebSocketServer::newConnection, this, &Server::accept);
    return listener_->listen(QHostAddress::LocalHost, port_);
}

void Server::accept()
{
    while (QWebSocket* s = listener_->nextPendingConnection()) {
        s->setParent(this);
        connect(s, &QWebSocket::textMessageReceived, this, [this, s](const QString& m) { receive(s, m.toUtf8()); });
        connect(s, &QWebSocket::binaryMessageReceived, this, [this, s](const QByteArray& m) { receive(s, m); });
        connect(s, &QWebSocket::disconnected, s, &QObject::deleteLater);
    }
}

void Server::receive(QWebSocket*, const QByteArray& payload)
{
    if (auto st = RideState::decode(payload))
        onState_(*st);
    else if (QJsonDocument::fromJson(payload).isObject())
        onState_(RideState{}); // the stub decoder knows no fields yet
}
