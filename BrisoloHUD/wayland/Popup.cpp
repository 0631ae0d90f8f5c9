#include "wayland/Popup.h"

#include "wayland/Connection.h"
#include "wayland/Pixels.h"

#include "overlay-layer-client-protocol.h"
#include "viewporter-client-protocol.h"
#include "xdg-shell-client-protocol.h"

#include <QPainter>

#include <wayland-client.h>

#include <cmath>

namespace wayland {

// The C callbacks libwayland calls, each handing over to the Popup.
struct PopupListeners {
    static Popup* of(void* data) { return static_cast<Popup*>(data); }

    static void surfaceConfigure(void* data, xdg_surface*, uint32_t serial) { of(data)->configured(serial); }
    static constexpr xdg_surface_listener surface{&surfaceConfigure};

    // Where the compositor put it: nothing to do, the owner's points are the popup's own.
    static void popupConfigure(void*, xdg_popup*, int32_t, int32_t, int32_t, int32_t) {}
    static void done(void* data, xdg_popup*)
    {
        if (of(data)->onDone)
            of(data)->onDone();
    }
    // The events of version 1, the one bound; later ones stay null since they never come.
    static constexpr xdg_popup_listener popup = [] {
        xdg_popup_listener l{};
        l.configure = &popupConfigure;
        l.popup_done = &done;
        return l;
    }();
};

Popup::Popup(Connection& connection, QSize size, double scale, Paint paint)
    : connection_(connection), size_(size), scale_(scale > 0 ? scale : 1), paint_(std::move(paint)),
      buffers_(connection.shm())
{
    buffers_.onRelease = [this] {
        if (wanted_)
            draw();
    };
}

std::unique_ptr<Popup> Popup::ofLayer(Connection& connection, zwlr_layer_surface_v1* parent, QRect anchor, Side side,
                                      QSize size, double scale, std::uint32_t serial, Paint paint)
{
    if (!connection.windows() || !parent)
        return nullptr;
    std::unique_ptr<Popup> p(new Popup(connection, size, scale, std::move(paint)));
    p->makeSurface();
    xdg_popup* popup = xdg_surface_get_popup(p->xdgSurface_.get(), nullptr, p->positioner(anchor, side).get());
    zwlr_layer_surface_v1_get_popup(parent, popup);
    p->start(popup, serial);
    return p;
}

std::unique_ptr<Popup> Popup::ofPopup(Connection& connection, Popup& parent, QRect anchor, Side side, QSize size,
                                      double scale, std::uint32_t serial, Paint paint)
{
    std::unique_ptr<Popup> p(new Popup(connection, size, scale, std::move(paint)));
    p->makeSurface();
    xdg_popup* popup = xdg_surface_get_popup(p->xdgSurface_.get(), parent.xdgSurface_.get(), p->positioner(anchor, side).get());
    p->start(popup, serial);
    return p;
}

void Popup::makeSurface()
{
    surface_.reset(wl_compositor_create_surface(connection_.compositor()));
    xdgSurface_.reset(xdg_wm_base_get_xdg_surface(connection_.windows(), surface_.get()));
    xdg_surface_add_listener(xdgSurface_.get(), &PopupListeners::surface, this);
    if (connection_.viewporter())
        viewport_.reset(wp_viewporter_get_viewport(connection_.viewporter(), surface_.get()));
}

WlPtr<xdg_positioner> Popup::positioner(QRect anchor, Side side) const
{
    WlPtr<xdg_positioner> owned(xdg_wm_base_create_positioner(connection_.windows()));
    xdg_positioner* p = owned.get();
    xdg_positioner_set_size(p, size_.width(), size_.height());
    xdg_positioner_set_anchor_rect(p, anchor.x(), anchor.y(), std::max(1, anchor.width()),
                                   std::max(1, anchor.height()));
    xdg_positioner_set_anchor(p, side == Side::Beside ? XDG_POSITIONER_ANCHOR_TOP_RIGHT
                                                      : XDG_POSITIONER_ANCHOR_BOTTOM_RIGHT);
    xdg_positioner_set_gravity(p, XDG_POSITIONER_GRAVITY_BOTTOM_RIGHT);
    xdg_positioner_set_constraint_adjustment(
        p, XDG_POSITIONER_CONSTRAINT_ADJUSTMENT_FLIP_X | XDG_POSITIONER_CONSTRAINT_ADJUSTMENT_FLIP_Y
               | XDG_POSITIONER_CONSTRAINT_ADJUSTMENT_SLIDE_X | XDG_POSITIONER_CONSTRAINT_ADJUSTMENT_SLIDE_Y);
    return owned;
}

void Popup::start(xdg_popup* popup, std::uint32_t serial)
{
    popup_.reset(popup);
    xdg_popup_add_listener(popup_.get(), &PopupListeners::popup, this);
    // Clicks elsewhere end it, and the pointer's events over it come to us.
    if (connection_.seat())
        xdg_popup_grab(popup_.get(), connection_.seat(), serial);
    // The first commit carries no buffer; the configure it brings lets us draw.
    wl_surface_commit(surface_.get());
    connection_.flush();
}

Popup::~Popup()
{
    // Before the buffers they show, and flushed at once.
    popup_.reset();
    viewport_.reset();
    xdgSurface_.reset();
    surface_.reset();
    buffers_.clear();
    connection_.flush();
}

void Popup::configured(std::uint32_t serial)
{
    xdg_surface_ack_configure(xdgSurface_.get(), serial);
    configured_ = true;
    draw();
}

void Popup::redraw()
{
    draw();
}

void Popup::draw()
{
    wanted_ = true;
    if (!configured_)
        return;
    // A whole number of pixels a point where there is no viewport to say the size.
    const double s = viewport_ ? scale_ : std::ceil(scale_);
    const QSize pixels = bufferPixels(size_, s);
    const brisolo::Result<ShmBuffer*> taken = buffers_.take(pixels);
    if (!taken || !*taken)
        return; // drawn when a buffer comes back; none to be had: it stays as it was
    wanted_ = false;
    ShmBuffer* b = *taken;
    QImage& image = b->image();
    image.setDevicePixelRatio(s);
    image.fill(Qt::transparent);
    {
        QPainter p(&image);
        paint_(p);
    }
    wl_surface_attach(surface_.get(), b->handle(), 0, 0);
    if (viewport_) {
        wl_surface_set_buffer_scale(surface_.get(), 1);
        wp_viewport_set_destination(viewport_.get(), size_.width(), size_.height());
    } else {
        wl_surface_set_buffer_scale(surface_.get(), int(s));
    }
    wl_surface_damage_buffer(surface_.get(), 0, 0, pixels.width(), pixels.height());
    b->busy = true;
    wl_surface_commit(surface_.get());
    connection_.flush();
}

} // namespace wayland
