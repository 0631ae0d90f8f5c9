#include "shell/Reopen.h"

#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>

#include <unistd.h>

namespace {
constexpr int kWaitMs = 2000;
constexpr char kRequest[] = "show\n";
} // namespace

namespace reopen {

QString socketPath()
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && QDir(runtime).exists())
        return runtime + QStringLiteral("/brisolo-hud.socket");
    return QDir::tempPath() + QStringLiteral("/brisolo-hud-%1.socket").arg(getuid());
}

bool askRunningCopy()
{
    QLocalSocket s;
    s.connectToServer(socketPath());
    if (!s.waitForConnected(kWaitMs))
        return false;
    s.write(kRequest);
    if (!s.waitForBytesWritten(kWaitMs))
        return false;
    // The running copy closes once it has read the request.
    s.waitForDisconnected(kWaitMs);
    return true;
}

} // namespace reopen

ReopenListener::ReopenListener(std::function<void()> onReopen, QObject* parent)
    : QObject(parent), onReopen_(std::move(onReopen)), server_(new QLocalServer(this))
{
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    connect(server_, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* s = server_->nextPendingConnection()) {
            connect(s, &QLocalSocket::disconnected, s, &QObject::deleteLater);
            connect(s, &QLocalSocket::readyRead, this, [this, s] {
                if (!s->readAll().startsWith("show"))
                    return;
                s->disconnectFromServer();
                onReopen_();
            });
        }
    });
}

bool ReopenListener::listen()
{
    // With an access option Qt makes the socket aside and renames it into
    // place, which also replaces a file left by a copy that was killed.
    return server_->listen(reopen::socketPath());
}
