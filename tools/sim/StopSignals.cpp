/*
 * Carries a stop signal from the handler to the event loop over a socket pair: the handler writes
 * a byte to one end, and a notifier on the other drains it and emits requested(). The descriptors
 * are file-wide because a signal handler receives no object, so only one StopSignals may exist at
 * a time.
 */
#include "StopSignals.h"

#include <QSocketNotifier>

#include <csignal>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

int pipeEnds[2] = {-1, -1};

extern "C" void onStopSignal(int)
{
    const char byte = 1;
    [[maybe_unused]] const ssize_t n = ::write(pipeEnds[0], &byte, 1);
}

} // namespace

StopSignals::StopSignals(QObject* parent) : QObject(parent)
{
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pipeEnds) != 0)
        return; // without the pipe the default action (ending the process) still applies
    for (int fd : pipeEnds) // a full pipe must never block the handler, nor an empty one the loop
        ::fcntl(fd, F_SETFL, O_NONBLOCK);

    notifier_ = new QSocketNotifier(pipeEnds[1], QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, [this] {
        char buf[16];
        // Empties the socket first, so signals that piled up give one requested().
        while (::read(pipeEnds[1], buf, sizeof buf) > 0) {
        }
        emit requested();
    });

    struct sigaction sa = {};
    sa.sa_handler = onStopSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    ::sigaction(SIGINT, &sa, nullptr);
    ::sigaction(SIGTERM, &sa, nullptr);
}

StopSignals::~StopSignals()
{
    // Default actions return before the descriptors close, so a late signal cannot write to a
    // closed or reused one.
    struct sigaction sa = {};
    sa.sa_handler = SIG_DFL;
    sigemptyset(&sa.sa_mask);
    ::sigaction(SIGINT, &sa, nullptr);
    ::sigaction(SIGTERM, &sa, nullptr);
    delete notifier_;
    for (int& fd : pipeEnds) {
        if (fd >= 0)
            ::close(fd);
        fd = -1;
    }
}

#include "moc_StopSignals.cpp"
