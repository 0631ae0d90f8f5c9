#include "wayland/Connection.h"

#include "fractional-scale-v1-client-protocol.h"
#include "overlay-layer-client-protocol.h"
#include "relative-pointer-unstable-v1-client-protocol.h"
#include "viewporter-client-protocol.h"
#include "xdg-output-unstable-v1-client-protocol.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QSocketNotifier>

#include <linux/input-event-codes.h>
#include <wayland-client.h>
#include <wayland-cursor.h>

#include <algorithm>
#include <cstring>

namespace wayland {

// The C callbacks libwayland calls, each handing over to the Connection.
struct Listeners {
    static Connection* of(void* data) { return static_cast<Connection*>(data); }

    static constexpr wl_registry_listener registry{&Connection::onGlobal, &Connection::onGlobalRemove};

    static void outputGeometry(void* data, wl_output*, int32_t x, int32_t y, int32_t, int32_t, int32_t,
                               const char*, const char*, int32_t)
    {
        auto* o = static_cast<Output*>(data);
        if (!o->xdg)
            o->logical.moveTo(x, y);
    }
    static void outputMode(void* data, wl_output*, uint32_t flags, int32_t w, int32_t h, int32_t)
    {
        auto* o = static_cast<Output*>(data);
        if (!o->xdg && (flags & WL_OUTPUT_MODE_CURRENT))
            o->logical.setSize(QSize(w, h) / std::max(o->scale, 1));
    }
    static void outputDone(void* data, wl_output*)
    {
        auto* o = static_cast<Output*>(data);
        o->done = true;
        o->connection->outputDone(*o);
    }
    static void outputScale(void* data, wl_output*, int32_t factor)
    {
        static_cast<Output*>(data)->scale = std::max(factor, 1);
    }
    static void outputText(void*, wl_output*, const char*) {}
    static constexpr wl_output_listener output{&outputGeometry, &outputMode, &outputDone, &outputScale,
                                               &outputText, &outputText};

    static void xdgPosition(void* data, zxdg_output_v1*, int32_t x, int32_t y)
    {
        static_cast<Output*>(data)->logical.moveTo(x, y);
    }
    static void xdgSize(void* data, zxdg_output_v1*, int32_t w, int32_t h)
    {
        static_cast<Output*>(data)->logical.setSize({w, h});
    }
    static void xdgDone(void* data, zxdg_output_v1*) { outputDone(data, nullptr); }
    static void xdgName(void*, zxdg_output_v1*, const char*) {}
    static void xdgDescription(void*, zxdg_output_v1*, const char*) {}
    static constexpr zxdg_output_v1_listener xdgOutput{&xdgPosition, &xdgSize, &xdgDone, &xdgName,
                                                       &xdgDescription};

    static void seatCapabilities(void* data, wl_seat*, uint32_t caps) { of(data)->seatCapabilities(caps); }
    static void seatName(void*, wl_seat*, const char*) {}
    static constexpr wl_seat_listener seat{&seatCapabilities, &seatName};

    static void pointer(Connection* c, PointerEvent e)
    {
        if (c->onPointer)
            c->onPointer(e);
    }
    static void enter(void* data, wl_pointer*, uint32_t serial, wl_surface* s, wl_fixed_t x, wl_fixed_t y)
    {
        of(data)->pointerOver_ = s;
        of(data)->showArrow(serial);
        pointer(of(data), {PointerEvent::Enter, s, wl_fixed_to_double(x), wl_fixed_to_double(y)});
    }
    static void leave(void* data, wl_pointer*, uint32_t, wl_surface* s)
    {
        of(data)->pointerOver_ = nullptr;
        pointer(of(data), {PointerEvent::Leave, s});
    }
    static void motion(void* data, wl_pointer*, uint32_t, wl_fixed_t x, wl_fixed_t y)
    {
        pointer(of(data), {PointerEvent::Motion, of(data)->pointerOver_, wl_fixed_to_double(x), wl_fixed_to_double(y)});
    }
    static void button(void* data, wl_pointer*, uint32_t, uint32_t, uint32_t code, uint32_t state)
    {
        const Qt::MouseButton b = code == BTN_LEFT    ? Qt::LeftButton
                                  : code == BTN_RIGHT  ? Qt::RightButton
                                  : code == BTN_MIDDLE ? Qt::MiddleButton
                                                       : Qt::NoButton;
        PointerEvent e{state == WL_POINTER_BUTTON_STATE_PRESSED ? PointerEvent::Press : PointerEvent::Release,
                       of(data)->pointerOver_};
        e.button = b;
        pointer(of(data), e);
    }
    static void axis(void*, wl_pointer*, uint32_t, uint32_t, wl_fixed_t) {}
    static void frame(void*, wl_pointer*) {}
    static void axisSource(void*, wl_pointer*, uint32_t) {}
    static void axisStop(void*, wl_pointer*, uint32_t, uint32_t) {}
    static void axisDiscrete(void*, wl_pointer*, uint32_t, int32_t) {}
    static void relativeMotion(void* data, zwp_relative_pointer_v1*, uint32_t, uint32_t, wl_fixed_t dx, wl_fixed_t dy,
                               wl_fixed_t, wl_fixed_t)
    {
        pointer(of(data), {PointerEvent::Moved, of(data)->pointerOver_, wl_fixed_to_double(dx), wl_fixed_to_double(dy)});
    }
    static constexpr zwp_relative_pointer_v1_listener relative{&relativeMotion};

    // The events of version 5, the one bound; each libwayland adds members
    // for later versions, which stay null since they never come.
    static constexpr wl_pointer_listener pointerListener = [] {
        wl_pointer_listener l{};
        l.enter = &enter;
        l.leave = &leave;
        l.motion = &motion;
        l.button = &button;
        l.axis = &axis;
        l.frame = &frame;
        l.axis_source = &axisSource;
        l.axis_stop = &axisStop;
        l.axis_discrete = &axisDiscrete;
        return l;
    }();
};

std::unique_ptr<Connection> Connection::open()
{
    if (qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        return nullptr;
    wl_display* display = wl_display_connect(nullptr);
    if (!display)
        return nullptr;
    std::unique_ptr<Connection> c(new Connection(display));
    if (!c->bindGlobals())
        return nullptr;
    return c;
}

Connection::Connection(wl_display* display) : display_(display) {}

Connection::~Connection()
{
    notifier_.reset();
    for (auto& o : outputs_) {
        if (o->xdg)
            zxdg_output_v1_destroy(o->xdg);
        wl_output_destroy(o->handle);
    }
    if (cursorSurface_)
        wl_surface_destroy(cursorSurface_);
    if (cursorTheme_)
        wl_cursor_theme_destroy(cursorTheme_);
    if (relativePointer_)
        zwp_relative_pointer_v1_destroy(relativePointer_);
    if (relativePointers_)
        zwp_relative_pointer_manager_v1_destroy(relativePointers_);
    if (pointer_)
        wl_pointer_destroy(pointer_);
    if (seat_)
        wl_seat_destroy(seat_);
    if (xdgOutputs_)
        zxdg_output_manager_v1_destroy(xdgOutputs_);
    if (fractional_)
        wp_fractional_scale_manager_v1_destroy(fractional_);
    if (viewporter_)
        wp_viewporter_destroy(viewporter_);
    if (layerShell_)
        zwlr_layer_shell_v1_destroy(layerShell_);
    if (shm_)
        wl_shm_destroy(shm_);
    if (compositor_)
        wl_compositor_destroy(compositor_);
    if (registry_)
        wl_registry_destroy(registry_);
    wl_display_disconnect(display_);
}

bool Connection::bindGlobals()
{
    registry_ = wl_display_get_registry(display_);
    wl_registry_add_listener(registry_, &Listeners::registry, this);
    // The globals, then what binding them sent (the outputs' places).
    if (wl_display_roundtrip(display_) < 0 || wl_display_roundtrip(display_) < 0)
        return false;
    if (!compositor_ || !shm_ || !layerShell_)
        return false;

    notifier_ = std::make_unique<QSocketNotifier>(wl_display_get_fd(display_), QSocketNotifier::Read);
    connect(notifier_.get(), &QSocketNotifier::activated, this, &Connection::readEvents);
    // What our own calls queued is sent and handled before the loop sleeps.
    if (auto* dispatcher = QAbstractEventDispatcher::instance())
        connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this, &Connection::dispatchPending);
    return true;
}

void Connection::onGlobal(void* data, wl_registry* registry, uint32_t name, const char* interface, uint32_t version)
{
    auto* c = static_cast<Connection*>(data);
    const auto bind = [&](const wl_interface* iface, uint32_t most) {
        return wl_registry_bind(registry, name, iface, std::min(version, most));
    };
    if (std::strcmp(interface, wl_compositor_interface.name) == 0) {
        c->compositor_ = static_cast<wl_compositor*>(bind(&wl_compositor_interface, 4));
    } else if (std::strcmp(interface, wl_shm_interface.name) == 0) {
        c->shm_ = static_cast<wl_shm*>(bind(&wl_shm_interface, 1));
    } else if (std::strcmp(interface, wl_seat_interface.name) == 0 && !c->seat_) {
        c->seat_ = static_cast<wl_seat*>(bind(&wl_seat_interface, 5));
        wl_seat_add_listener(c->seat_, &Listeners::seat, c);
    } else if (std::strcmp(interface, zwlr_layer_shell_v1_interface.name) == 0) {
        c->layerShell_ = static_cast<zwlr_layer_shell_v1*>(bind(&zwlr_layer_shell_v1_interface, 3));
    } else if (std::strcmp(interface, wp_viewporter_interface.name) == 0) {
        c->viewporter_ = static_cast<wp_viewporter*>(bind(&wp_viewporter_interface, 1));
    } else if (std::strcmp(interface, wp_fractional_scale_manager_v1_interface.name) == 0) {
        c->fractional_ = static_cast<wp_fractional_scale_manager_v1*>(bind(&wp_fractional_scale_manager_v1_interface, 1));
    } else if (std::strcmp(interface, zxdg_output_manager_v1_interface.name) == 0) {
        c->xdgOutputs_ = static_cast<zxdg_output_manager_v1*>(bind(&zxdg_output_manager_v1_interface, 3));
        for (auto& o : c->outputs_)
            c->watchOutput(*o);
    } else if (std::strcmp(interface, zwp_relative_pointer_manager_v1_interface.name) == 0) {
        c->relativePointers_ = static_cast<zwp_relative_pointer_manager_v1*>(
            bind(&zwp_relative_pointer_manager_v1_interface, 1));
        c->watchRelativeMotion();
    } else if (std::strcmp(interface, wl_output_interface.name) == 0) {
        c->addOutput(name, version);
    }
}

void Connection::onGlobalRemove(void* data, wl_registry*, uint32_t name)
{
    static_cast<Connection*>(data)->removeGlobal(name);
}

void Connection::addOutput(uint32_t global, uint32_t version)
{
    auto o = std::make_unique<Output>();
    o->global = global;
    o->connection = this;
    o->handle = static_cast<wl_output*>(wl_registry_bind(registry_, global, &wl_output_interface, std::min(version, 3u)));
    wl_output_add_listener(o->handle, &Listeners::output, o.get());
    watchOutput(*o);
    outputs_.push_back(std::move(o));
}

void Connection::watchOutput(Output& o)
{
    if (!xdgOutputs_ || o.xdg)
        return;
    o.xdg = zxdg_output_manager_v1_get_xdg_output(xdgOutputs_, o.handle);
    zxdg_output_v1_add_listener(o.xdg, &Listeners::xdgOutput, &o);
}

void Connection::removeGlobal(uint32_t global)
{
    const auto it = std::find_if(outputs_.begin(), outputs_.end(), [&](const auto& o) { return o->global == global; });
    if (it == outputs_.end())
        return;
    if ((*it)->xdg)
        zxdg_output_v1_destroy((*it)->xdg);
    wl_output_destroy((*it)->handle);
    outputs_.erase(it);
    emit outputsChanged();
}

void Connection::outputDone(Output&)
{
    emit outputsChanged();
}

std::vector<const Output*> Connection::outputs() const
{
    std::vector<const Output*> known;
    for (const auto& o : outputs_)
        if (o->done && !o->logical.isEmpty())
            known.push_back(o.get());
    return known;
}

const Output* Connection::output(wl_output* handle) const
{
    for (const auto& o : outputs_)
        if (o->handle == handle)
            return o.get();
    return nullptr;
}

void Connection::seatCapabilities(uint32_t caps)
{
    const bool has = caps & WL_SEAT_CAPABILITY_POINTER;
    if (has && !pointer_) {
        pointer_ = wl_seat_get_pointer(seat_);
        wl_pointer_add_listener(pointer_, &Listeners::pointerListener, this);
        watchRelativeMotion();
    } else if (!has && pointer_) {
        if (relativePointer_)
            zwp_relative_pointer_v1_destroy(relativePointer_);
        relativePointer_ = nullptr;
        wl_pointer_release(pointer_);
        pointer_ = nullptr;
    }
}

void Connection::watchRelativeMotion()
{
    if (!relativePointers_ || !pointer_ || relativePointer_)
        return;
    relativePointer_ = zwp_relative_pointer_manager_v1_get_relative_pointer(relativePointers_, pointer_);
    zwp_relative_pointer_v1_add_listener(relativePointer_, &Listeners::relative, this);
}

void Connection::showArrow(uint32_t serial)
{
    int scale = 1;
    for (const auto& o : outputs_)
        scale = std::max(scale, o->scale);
    if (!cursorTheme_ || cursorScale_ != scale) {
        if (cursorTheme_)
            wl_cursor_theme_destroy(cursorTheme_);
        const int size = qEnvironmentVariableIntValue("XCURSOR_SIZE");
        const QByteArray theme = qgetenv("XCURSOR_THEME");
        cursorTheme_ = wl_cursor_theme_load(theme.isEmpty() ? nullptr : theme.constData(), (size > 0 ? size : 24) * scale,
                                            shm_);
        cursorScale_ = scale;
    }
    if (!cursorTheme_ || !pointer_)
        return;
    wl_cursor* arrow = wl_cursor_theme_get_cursor(cursorTheme_, "left_ptr");
    if (!arrow)
        arrow = wl_cursor_theme_get_cursor(cursorTheme_, "default");
    if (!arrow || arrow->image_count == 0)
        return;
    wl_cursor_image* image = arrow->images[0];
    // A buffer's size must be a whole multiple of its scale.
    const int s = (image->width % scale == 0 && image->height % scale == 0) ? scale : 1;
    if (!cursorSurface_)
        cursorSurface_ = wl_compositor_create_surface(compositor_);
    wl_surface_set_buffer_scale(cursorSurface_, s);
    wl_surface_attach(cursorSurface_, wl_cursor_image_get_buffer(image), 0, 0);
    wl_surface_damage_buffer(cursorSurface_, 0, 0, int(image->width), int(image->height));
    wl_surface_commit(cursorSurface_);
    wl_pointer_set_cursor(pointer_, serial, cursorSurface_, int(image->hotspot_x) / s, int(image->hotspot_y) / s);
}

void Connection::flush()
{
    if (!lost_)
        wl_display_flush(display_);
}

void Connection::readEvents()
{
    if (lost_)
        return;
    while (wl_display_prepare_read(display_) != 0)
        wl_display_dispatch_pending(display_);
    if (wl_display_read_events(display_) < 0) {
        lost_ = true;
        notifier_->setEnabled(false);
        emit lost();
        return;
    }
    dispatchPending();
}

void Connection::dispatchPending()
{
    if (lost_)
        return;
    if (wl_display_dispatch_pending(display_) < 0 || wl_display_get_error(display_) != 0) {
        lost_ = true;
        notifier_->setEnabled(false);
        emit lost();
        return;
    }
    wl_display_flush(display_);
}

} // namespace wayland

#include "moc_Connection.cpp"
