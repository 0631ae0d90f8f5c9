// Reads and dispatches the connection's events from Qt's event loop: when
// the socket has something, and before the loop sleeps (what our own calls
// queued is sent and handled then). Nothing polls.
#pragma once

#include <QString>

#include <functional>
#include <memory>

class QSocketNotifier;
struct wl_display;

namespace wayland {

class EventPump {
public:
    // `onLost` is called once, with why, when the compositor closes the
    // connection or sends a protocol error; nothing is read or sent after it.
    EventPump(wl_display* display, std::function<void(const QString& why)> onLost);
    ~EventPump();
    EventPump(const EventPump&) = delete;
    EventPump& operator=(const EventPump&) = delete;

    // Sends what was asked; call after a group of requests.
    void flush();

private:
    void read();
    void dispatchPending();
    void lose();

    wl_display* display_;
    std::function<void(const QString& why)> onLost_;
    std::unique_ptr<QSocketNotifier> notifier_;
    bool lost_ = false;
};

} // namespace wayland
