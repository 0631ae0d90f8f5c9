/*
 * Reads the socket when Qt finds it readable, dispatches what arrived and sends the requests the
 * handlers made. An error on the way ends in lose(), after which lost_ stops further work.
 */
#include "wayland/EventPump.h"

#include "base/Trace.h"
#include "wayland/ConnectionError.h"

#include <QAbstractEventDispatcher>
#include <QSocketNotifier>

#include <wayland-client.h>

namespace wayland {

EventPump::EventPump(wl_display* display, std::function<void(const QString& why)> onLost)
    : display_(display), onLost_(std::move(onLost)),
      notifier_(std::make_unique<QSocketNotifier>(wl_display_get_fd(display), QSocketNotifier::Read))
{
    // The notifier is the context of both connections, so they end with it and cannot call a pump
    // that is gone.
    QObject::connect(notifier_.get(), &QSocketNotifier::activated, notifier_.get(), [this] { read(); });
    if (auto* dispatcher = QAbstractEventDispatcher::instance())
        QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, notifier_.get(),
                         [this] { dispatchPending(); });
}

EventPump::~EventPump() = default;

void EventPump::flush()
{
    if (!lost_)
        wl_display_flush(display_);
}

void EventPump::read()
{
    if (lost_)
        return;
    while (wl_display_prepare_read(display_) != 0)
        wl_display_dispatch_pending(display_);
    if (wl_display_read_events(display_) < 0) {
        lose();
        return;
    }
    dispatchPending();
}

void EventPump::dispatchPending()
{
    if (lost_)
        return;
    // The second test catches an error recorded elsewhere, such as in a flush, whose result is not
    // looked at.
    if (wl_display_dispatch_pending(display_) < 0 || wl_display_get_error(display_) != 0) {
        lose();
        return;
    }
    wl_display_flush(display_);
}

void EventPump::lose()
{
    lost_ = true;
    // A closed socket stays readable, so the notifier would otherwise fire on every turn of the
    // loop.
    notifier_->setEnabled(false);
    const QString why = connectionError(display_);
    qCDebug(brisolo::traceWayland, "connection lost: %s", qUtf8Printable(why));
    if (onLost_)
        onLost_(why);
}

} // namespace wayland
