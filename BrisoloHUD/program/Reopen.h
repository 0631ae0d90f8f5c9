// Starting the program again while it runs reaches the running copy instead:
// the new process sends it one request line through a per-user local socket
// and ends. Both ends talk only to a peer of the same user, as the socket's
// credentials tell, so another local user's listener is never mistaken for
// the running program and cannot steer it.
#pragma once

#include "base/Result.h"
#include "program/Requests.h"

#include <QObject>

#include <functional>
#include <optional>

#include <sys/types.h>

class QLocalServer;
class QLocalSocket;

namespace brisolo {

namespace reopen {

// What a start asks of the running copy is one line, the request's word
// (Requests.cpp lists them).
QByteArray line(const Ask& request);
// One line without its line break; null for a line it does not know.
const Ask* parse(const QByteArray& line);

// The user id of the process at the other end of a connected local socket.
std::optional<uid_t> peerUid(qintptr descriptor);

// True when a running copy of this user took the request; a listener of any
// other user counts as no copy running.
bool askRunningCopy(const QString& path, const Ask& request);

} // namespace reopen

// Listens for later starts and hands on each request of this user.
class ReopenListener : public QObject {
    Q_OBJECT
public:
    ReopenListener(std::function<void(const Ask&)> onRequest, QObject* parent = nullptr);
    // A failure says why when the socket cannot be made; the program logs it
    // and runs on without it.
    Result<void> listen(const QString& path);

private:
    void read(QLocalSocket* s);

    std::function<void(const Ask&)> onRequest_;
    QLocalServer* server_;
};

} // namespace brisolo
