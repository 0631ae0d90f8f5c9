// Starting the program again while it runs calls the HUD up instead: the new
// process tells the running one through a per-user local socket and ends.
#pragma once

#include <QObject>

#include <functional>

class QLocalServer;

namespace reopen {

// In XDG_RUNTIME_DIR when there is one (private to the user), else a name
// carrying the user id in the temporary folder.
QString socketPath();

// True when a running copy took the request.
bool askRunningCopy();

} // namespace reopen

// Listens for later starts and runs onReopen for each.
class ReopenListener : public QObject {
    Q_OBJECT
public:
    ReopenListener(std::function<void()> onReopen, QObject* parent = nullptr);
    // False when the socket cannot be made; the program runs on without it.
    bool listen();

private:
    std::function<void()> onReopen_;
    QLocalServer* server_;
};
