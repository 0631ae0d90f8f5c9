#include "program/Reopen.h"

#include <QLocalServer>
#include <QLocalSocket>

#include <sys/socket.h>
#include <unistd.h>

namespace brisolo {

namespace {
// Long enough for a busy running copy, short enough that a hung one does not
// keep the new start waiting.
constexpr int kWaitMs = 2000;
// A request is a few letters; more without a line break is not ours.
constexpr qint64 kMaxLine = 64;

bool fromThisUser(const QLocalSocket& s)
{
    const std::optional<uid_t> peer = reopen::peerUid(s.socketDescriptor());
    return peer && *peer == ::getuid();
}
} // namespace

namespace reopen {

QByteArray line(const Ask& request) { return QByteArray(request.word) + '\n'; }

const Ask* parse(const QByteArray& line)
{
    for (const Request& r : requests::all())
        if (const Ask* a = std::get_if<Ask>(&r.does); a && line == a->word)
            return a;
    return nullptr;
}

std::optional<uid_t> peerUid(qintptr descriptor)
{
    ucred cred {};
    socklen_t size = sizeof cred;
    if (descriptor < 0 || ::getsockopt(int(descriptor), SOL_SOCKET, SO_PEERCRED, &cred, &size) != 0
        || size != sizeof cred)
        return std::nullopt;
    return cred.uid;
}

bool askRunningCopy(const QString& path, const Ask& request)
{
    QLocalSocket s;
    s.connectToServer(path);
    if (!s.waitForConnected(kWaitMs) || !fromThisUser(s))
        return false;
    s.write(line(request));
    if (!s.waitForBytesWritten(kWaitMs))
        return false;
    // The running copy closes once it has read the request.
    s.waitForDisconnected(kWaitMs);
    return true;
}

} // namespace reopen

ReopenListener::ReopenListener(std::function<void(const Ask&)> onRequest, QObject* parent)
    : QObject(parent), onRequest_(std::move(onRequest)), server_(new QLocalServer(this))
{
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    connect(server_, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* s = server_->nextPendingConnection()) {
            connect(s, &QLocalSocket::disconnected, s, &QObject::deleteLater);
            if (!fromThisUser(*s)) {
                s->abort();
                s->deleteLater();
                continue;
            }
            connect(s, &QLocalSocket::readyRead, this, [this, s] { read(s); });
        }
    });
}

Result<void> ReopenListener::listen(const QString& path)
{
    // With an access option Qt makes the socket aside and renames it into
    // place, which also replaces a file left by a copy that was killed.
    if (!server_->listen(path))
        return failure(QStringLiteral("cannot listen for later starts on %1: %2")
                           .arg(path, server_->errorString()));
    return Done{};
}

void ReopenListener::read(QLocalSocket* s)
{
    while (s->canReadLine()) {
        const Ask* request = reopen::parse(s->readLine(kMaxLine + 1).chopped(1));
        if (!request)
            continue;
        s->disconnectFromServer();
        onRequest_(*request);
        return;
    }
    if (s->bytesAvailable() > kMaxLine)
        s->abort();
}

} // namespace brisolo

#include "moc_Reopen.cpp"
