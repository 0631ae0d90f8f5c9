/*
 * Opens the connection, joins the registry, outputs, pointer and event pump to one another, and
 * passes their news on as signals or through onPointer. The constructor only sets up the parts and
 * their callbacks; start() then lets the registry's announcements run through them, and makes the
 * pump once the required globals are there. open() gives out a connection only when start() has
 * succeeded.
 */
#include "wayland/Connection.h"

#include "base/Trace.h"
#include "wayland/EventPump.h"
#include "wayland/Globals.h"

#include <wayland-client.h>

#include <cerrno>
#include <cstring>

namespace wayland {

brisolo::Result<std::unique_ptr<Connection>> Connection::open()
{
    // Checked first because wl_display_connect(nullptr) would fall back to wayland-0 when the
    // variable is unset.
    const QByteArray name = qgetenv("WAYLAND_DISPLAY");
    if (name.isEmpty())
        return brisolo::failure(QStringLiteral("WAYLAND_DISPLAY is not set"));
    wl_display* display = wl_display_connect(nullptr);
    if (!display)
        return brisolo::failure(QStringLiteral("cannot connect to \"%1\": %2")
                                    .arg(QString::fromLocal8Bit(name), QString::fromLocal8Bit(std::strerror(errno))));
    qCDebug(brisolo::traceWayland, "connected to %s", name.constData());
    std::unique_ptr<Connection> c(new Connection(display));
    if (const brisolo::Result<void> started = c->start(); !started) {
        qCDebug(brisolo::traceWayland, "not used: %s", qUtf8Printable(started.why()));
        return brisolo::failure(started.why());
    }
    return c;
}

Connection::Connection(wl_display* display)
    : display_(display), globals_(std::make_unique<Globals>(display)),
      outputs_(std::make_unique<Outputs>(globals_->registry())),
      pointer_(std::make_unique<Pointer>(*globals_, [this] { return outputs_->largestScale(); }))
{
    // Set before start(), since the announcements are dispatched inside its roundtrips; a callback
    // set later would not hear of the globals already there.
    globals_->onOutput = [this](std::uint32_t global, std::uint32_t version) { outputs_->add(global, version); };
    globals_->onRemoved = [this](std::uint32_t global) { outputs_->remove(global); };
    globals_->onXdgOutputs = [this] { outputs_->useXdg(globals_->xdgOutputs()); };
    globals_->onOutputHeads = [this](WlPtr<zwlr_output_manager_v1> manager) {
        outputs_->useHeads(std::make_unique<OutputHeads>(std::move(manager)));
    };
    globals_->onSeat = [this] { pointer_->watchSeat(); };
    globals_->onRelativePointers = [this] { pointer_->watchRelativeMotion(); };
    outputs_->onChanged = [this] { emit outputsChanged(); };
    pointer_->onEvent = [this](const PointerEvent& e) {
        if (onPointer)
            onPointer(e);
    };
}

Connection::~Connection() = default;

brisolo::Result<void> Connection::start()
{
    if (const brisolo::Result<void> bound = globals_->bind(); !bound)
        return bound;
    // Made after bind(), whose roundtrips read the socket themselves. A bind() that fails
    // therefore reports through the result and emits no lost().
    pump_ = std::make_unique<EventPump>(display_.get(), [this](const QString& why) { emit lost(why); });
    return brisolo::Done{};
}

wl_compositor* Connection::compositor() const { return globals_->compositor(); }

wl_shm* Connection::shm() const { return globals_->shm(); }

zwlr_layer_shell_v1* Connection::layerShell() const { return globals_->layerShell(); }

// May be null, as may the fractional scale manager and the seat: bind() insists only on the
// compositor, shm and the layer shell.
wp_viewporter* Connection::viewporter() const { return globals_->viewporter(); }

wp_fractional_scale_manager_v1* Connection::fractionalScale() const { return globals_->fractionalScale(); }

wl_seat* Connection::seat() const { return globals_->seat(); }

xdg_wm_base* Connection::windows() const { return globals_->windows(); }

std::vector<const Output*> Connection::outputs() const { return outputs_->known(); }

const Output* Connection::output(wl_output* handle) const { return outputs_->find(handle); }

QString Connection::serial(const Output& o) const { return outputs_->serial(o); }

void Connection::flush()
{
    // There is no pump until bind() has succeeded, so a callback that flushes during it does
    // nothing here.
    if (pump_)
        pump_->flush();
}

} // namespace wayland

#include "moc_Connection.cpp"
