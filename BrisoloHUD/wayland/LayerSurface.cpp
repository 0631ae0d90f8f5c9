#include "wayland/LayerSurface.h"

#include "wayland/Connection.h"
#include "wayland/ShmBuffer.h"

#include "fractional-scale-v1-client-protocol.h"
#include "overlay-layer-client-protocol.h"
#include "viewporter-client-protocol.h"

#include <QPainter>

#include <wayland-client.h>

#include <algorithm>
#include <cmath>

namespace wayland {

namespace {

// Three buffers: one on screen, one the compositor may still be reading,
// one to draw into.
constexpr std::size_t kBuffers = 3;

// `r` grown to whole device pixels at scale `s`, back in logical units, so a
// clip at a fractional scale falls on pixel edges and leaves no seam.
QRectF onPixelGrid(const QRect& r, double s)
{
    const double left = std::floor(r.left() * s) / s;
    const double top = std::floor(r.top() * s) / s;
    const double right = std::ceil((r.x() + r.width()) * s) / s;
    const double bottom = std::ceil((r.y() + r.height()) * s) / s;
    return {left, top, right - left, bottom - top};
}

} // namespace

struct SurfaceListeners {
    static LayerSurface* of(void* data) { return static_cast<LayerSurface*>(data); }

    static void enter(void* data, wl_surface*, wl_output* output)
    {
        auto* s = of(data);
        if (std::find(s->on_.begin(), s->on_.end(), output) == s->on_.end())
            s->on_.push_back(output);
        s->scaleChanged();
    }
    static void leave(void* data, wl_surface*, wl_output* output)
    {
        auto* s = of(data);
        s->on_.erase(std::remove(s->on_.begin(), s->on_.end(), output), s->on_.end());
        s->scaleChanged();
    }
    // The events of version 4, the compositor's version bound; later
    // libwayland adds members for version 6, which stay null since they never come.
    static constexpr wl_surface_listener surface = [] {
        wl_surface_listener l{};
        l.enter = &enter;
        l.leave = &leave;
        return l;
    }();

    static void configure(void* data, zwlr_layer_surface_v1*, uint32_t serial, uint32_t, uint32_t)
    {
        of(data)->configure(serial);
    }
    static void closed(void* data, zwlr_layer_surface_v1*)
    {
        auto* s = of(data);
        s->unmap();
        if (s->onClosed)
            s->onClosed();
    }
    static constexpr zwlr_layer_surface_v1_listener layer{&configure, &closed};

    static void preferredScale(void* data, wp_fractional_scale_v1*, uint32_t scale120)
    {
        auto* s = of(data);
        if (s->scale120_ == scale120)
            return;
        s->scale120_ = scale120;
        s->scaleChanged();
    }
    static constexpr wp_fractional_scale_v1_listener fractional{&preferredScale};

    static void frameDone(void* data, wl_callback* callback, uint32_t)
    {
        wl_callback_destroy(callback);
        auto* s = of(data);
        s->frame_ = nullptr;
        s->frameDone();
    }
    static constexpr wl_callback_listener frame{&frameDone};

    static void synced(void* data, wl_callback* callback, uint32_t) { of(data)->placed(callback); }
    static constexpr wl_callback_listener sync{&synced};
};

LayerSurface::LayerSurface(Connection& connection, Paint paint) : connection_(connection), paint_(std::move(paint)) {}

LayerSurface::~LayerSurface()
{
    unmap();
}

double LayerSurface::scale() const
{
    if (scale120_ != 0)
        return scale120_ / 120.0;
    int most = 0;
    for (wl_output* o : on_)
        if (const Output* known = connection_.output(o))
            most = std::max(most, known->scale);
    if (most == 0)
        if (const Output* chosen = connection_.output(output_))
            most = chosen->scale;
    return std::max(most, 1);
}

void LayerSurface::place(const Output& output, QPoint offset, QSize size)
{
    const bool resized = size != size_;
    // Every ride update fits the card again, mostly to the same place.
    if (mapped() && output.handle == output_ && offset == offset_ && !resized)
        return;
    if (mapped() && output.handle != output_)
        unmap();
    output_ = output.handle;
    offset_ = offset;
    size_ = size;
    if (!mapped()) {
        map();
        return;
    }
    zwlr_layer_surface_v1_set_size(layer_, uint32_t(size.width()), uint32_t(size.height()));
    zwlr_layer_surface_v1_set_margin(layer_, offset.y(), 0, 0, offset.x());
    if (resized && configured_) {
        // A new size needs a buffer of that size in the same commit.
        update();
        draw();
    } else {
        wl_surface_commit(surface_);
    }
    afterPlacing();
}

void LayerSurface::afterPlacing()
{
    // The compositor handles requests in order: events sent before it answers
    // this sync were relative to the offset before.
    wl_callback* sync = wl_display_sync(connection_.display());
    wl_callback_add_listener(sync, &SurfaceListeners::sync, this);
    placing_.emplace_back(sync, offset_);
    connection_.flush();
}

void LayerSurface::placed(wl_callback* sync)
{
    while (!placing_.empty()) {
        const auto [callback, offset] = placing_.front();
        placing_.erase(placing_.begin());
        wl_callback_destroy(callback);
        placedOffset_ = offset;
        if (callback == sync)
            break;
    }
}

void LayerSurface::map()
{
    surface_ = wl_compositor_create_surface(connection_.compositor());
    wl_surface_add_listener(surface_, &SurfaceListeners::surface, this);
    if (connection_.fractionalScale() && connection_.viewporter()) {
        fractional_ = wp_fractional_scale_manager_v1_get_fractional_scale(connection_.fractionalScale(), surface_);
        wp_fractional_scale_v1_add_listener(fractional_, &SurfaceListeners::fractional, this);
    }
    if (connection_.viewporter())
        viewport_ = wp_viewporter_get_viewport(connection_.viewporter(), surface_);
    layer_ = zwlr_layer_shell_v1_get_layer_surface(connection_.layerShell(), surface_, output_,
                                                   ZWLR_LAYER_SHELL_V1_LAYER_OVERLAY, "brisolo-hud");
    zwlr_layer_surface_v1_add_listener(layer_, &SurfaceListeners::layer, this);
    zwlr_layer_surface_v1_set_size(layer_, uint32_t(size_.width()), uint32_t(size_.height()));
    zwlr_layer_surface_v1_set_anchor(layer_, ZWLR_LAYER_SURFACE_V1_ANCHOR_TOP | ZWLR_LAYER_SURFACE_V1_ANCHOR_LEFT);
    // Placed against the output's own corner, whatever panels keep free, so
    // the margins are exactly the card's place on the output.
    zwlr_layer_surface_v1_set_exclusive_zone(layer_, -1);
    zwlr_layer_surface_v1_set_margin(layer_, offset_.y(), 0, 0, offset_.x());
    zwlr_layer_surface_v1_set_keyboard_interactivity(layer_, 0);
    applyInputRegion();
    // The first commit carries no buffer; the configure it brings lets us draw.
    wl_surface_commit(surface_);
    placedOffset_ = offset_;
    connection_.flush();
}

void LayerSurface::unmap()
{
    for (const auto& [callback, offset] : placing_)
        wl_callback_destroy(callback);
    placing_.clear();
    if (frame_) {
        wl_callback_destroy(frame_);
        frame_ = nullptr;
    }
    if (layer_) {
        zwlr_layer_surface_v1_destroy(layer_);
        layer_ = nullptr;
    }
    if (viewport_) {
        wp_viewport_destroy(viewport_);
        viewport_ = nullptr;
    }
    if (fractional_) {
        wp_fractional_scale_v1_destroy(fractional_);
        fractional_ = nullptr;
    }
    if (surface_) {
        wl_surface_destroy(surface_);
        surface_ = nullptr;
    }
    // A buffer the compositor still reads is freed with the surface gone.
    buffers_.clear();
    on_.clear();
    configured_ = false;
    scale120_ = 0;
    attachedScale_ = 0;
    attachedPixels_ = {};
    damage_ = {};
    dirty_ = false;
    connection_.flush();
}

void LayerSurface::configure(uint32_t serial)
{
    zwlr_layer_surface_v1_ack_configure(layer_, serial);
    if (!configured_) {
        configured_ = true;
        update();
        draw();
    }
}

void LayerSurface::update()
{
    update(QRegion(QRect(QPoint(0, 0), size_)));
}

void LayerSurface::update(const QRegion& logical)
{
    const QRegion r = logical & QRect(QPoint(0, 0), size_);
    if (r.isEmpty())
        return;
    damage_ |= r;
    for (auto& b : buffers_)
        b->stale |= r;
    dirty_ = true;
    if (configured_ && !frame_)
        draw();
}

void LayerSurface::frameDone()
{
    if (dirty_)
        draw();
}

void LayerSurface::scaleChanged()
{
    // Drawn again at the new scale; buffers of the old size are let go.
    if (configured_ && scale() != attachedScale_)
        update();
}

ShmBuffer* LayerSurface::freeBuffer(QSize pixels)
{
    // Buffers of another size (before a resize or a new scale) go once free.
    buffers_.erase(std::remove_if(buffers_.begin(), buffers_.end(),
                                  [&](const auto& b) { return !b->busy && b->pixels() != pixels; }),
                   buffers_.end());
    for (auto& b : buffers_)
        if (!b->busy)
            return b.get();
    if (buffers_.size() >= kBuffers)
        return nullptr;
    auto made = ShmBuffer::make(connection_.shm(), pixels);
    if (!made)
        return nullptr;
    made->onRelease = [this] {
        if (dirty_ && !frame_)
            draw();
    };
    buffers_.push_back(std::move(made));
    return buffers_.back().get();
}

void LayerSurface::draw()
{
    if (!configured_ || !dirty_ || size_.isEmpty())
        return;
    const double s = scale();
    const bool fractional = scale120_ != 0 && viewport_;
    const QSize pixels = fractional ? QSize(int(std::lround(size_.width() * s)), int(std::lround(size_.height() * s)))
                                    : size_ * int(s);
    ShmBuffer* b = freeBuffer(pixels);
    if (!b)
        return; // drawn when a buffer comes back
    if (pixels != attachedPixels_) {
        b->stale = QRect(QPoint(0, 0), size_);
        damage_ = QRect(QPoint(0, 0), size_);
    }

    QImage& image = b->image();
    image.setDevicePixelRatio(s);
    {
        QPainter p(&image);
        for (const QRect& r : b->stale) {
            const QRectF area = onPixelGrid(r, s) & QRectF(QPointF(0, 0), QSizeF(size_));
            p.setClipRect(area);
            p.setCompositionMode(QPainter::CompositionMode_Source);
            p.fillRect(area, Qt::transparent);
            p.setCompositionMode(QPainter::CompositionMode_SourceOver);
            paint_(p, area);
        }
    }
    b->stale = {};

    wl_surface_attach(surface_, b->handle(), 0, 0);
    if (fractional) {
        wl_surface_set_buffer_scale(surface_, 1);
        wp_viewport_set_destination(viewport_, size_.width(), size_.height());
    } else {
        wl_surface_set_buffer_scale(surface_, int(s));
    }
    for (const QRect& r : damage_) {
        const QRectF px = onPixelGrid(r, s);
        const QRect device = QRectF(px.topLeft() * s, px.size() * s).toAlignedRect().adjusted(-1, -1, 1, 1);
        wl_surface_damage_buffer(surface_, device.x(), device.y(), device.width(), device.height());
    }
    damage_ = {};
    dirty_ = false;
    attachedScale_ = s;
    attachedPixels_ = pixels;
    b->busy = true;
    frame_ = wl_surface_frame(surface_);
    wl_callback_add_listener(frame_, &SurfaceListeners::frame, this);
    wl_surface_commit(surface_);
    connection_.flush();
}

void LayerSurface::passPointerThrough(bool through)
{
    through_ = through;
    if (!surface_)
        return;
    applyInputRegion();
    wl_surface_commit(surface_);
    connection_.flush();
}

void LayerSurface::applyInputRegion()
{
    if (!through_) {
        wl_surface_set_input_region(surface_, nullptr); // the whole surface
        return;
    }
    wl_region* none = wl_compositor_create_region(connection_.compositor());
    wl_surface_set_input_region(surface_, none);
    wl_region_destroy(none);
}

} // namespace wayland
