/*
 * Shows one overlay surface, keeps it at its place and paints it into shared-memory buffers. Calls
 * from the card (place, update, passPointerThrough) and events from the compositor (configure,
 * frame done, buffer release) are put to the PlacementTracker, and run() carries out the step it
 * answers with. What changed gathers in damage_ and in the buffers' stale regions until draw()
 * uses it. Every draw ends in commit(), which also sends a change of place or input region that
 * needs no painting. unmap() drops what belongs to one mapping, so that map() starts afresh.
 */
#include "wayland/LayerSurface.h"

#include "base/Trace.h"

#include "wayland/Connection.h"
#include "wayland/Pixels.h"

#include "fractional-scale-v1-client-protocol.h"
#include "overlay-layer-client-protocol.h"
#include "viewporter-client-protocol.h"

#include <QPainter>
#include <QTimer>

#include <wayland-client.h>

namespace wayland {

// The C callbacks libwayland calls, each handing over to the LayerSurface.
struct SurfaceListeners {
    static LayerSurface* of(void* data) { return static_cast<LayerSurface*>(data); }

    static void enter(void* data, wl_surface*, wl_output* output)
    {
        // Entering or leaving an output can change what scale() answers; scaleChanged() redraws
        // only if it differs from the scale last drawn at.
        of(data)->scale_.entered(output);
        of(data)->scaleChanged();
    }
    static void leave(void* data, wl_surface*, wl_output* output)
    {
        of(data)->scale_.left(output);
        of(data)->scaleChanged();
    }
    // The events of version 4, the compositor's version bound; later
    // libwayland adds members for version 6, which stay null since they never come.
    static constexpr wl_surface_listener surface = [] {
        wl_surface_listener l{};
        l.enter = &enter;
        l.leave = &leave;
        return l;
    }();

    // The size the compositor proposes is only traced: the surface keeps the size given to
    // place().
    static void configure(void* data, zwlr_layer_surface_v1*, uint32_t serial, uint32_t w, uint32_t h)
    {
        qCDebug(brisolo::traceWayland, "layer surface configured: serial %u, %ux%u", serial, w, h);
        of(data)->configure(serial);
    }
    static void closed(void* data, zwlr_layer_surface_v1*)
    {
        // Told first: what belongs to the surface (its popups) goes before it.
        auto* s = of(data);
        qCDebug(brisolo::traceWayland, "layer surface closed by the compositor");
        if (s->onClosed)
            s->onClosed();
        s->unmap();
    }
    static constexpr zwlr_layer_surface_v1_listener layer{&configure, &closed};

    static void preferredScale(void* data, wp_fractional_scale_v1*, uint32_t scale120)
    {
        // The protocol counts the scale in 120ths: 120 is 1, 180 is 1.5.
        qCDebug(brisolo::traceWayland, "preferred scale %g", scale120 / 120.0);
        if (of(data)->scale_.preferred(scale120))
            of(data)->scaleChanged();
    }
    static constexpr wp_fractional_scale_v1_listener fractional{&preferredScale};

    static void frameDone(void* data, wl_callback* callback, uint32_t)
    {
        auto* s = of(data);
        // The one frame asked for, while mapped: unmapping destroys it, and its event with it.
        Q_ASSERT(s->mapping_ && s->mapping_->frame.get() == callback);
        // Let go before the step runs: the step may draw, which stores a new frame callback in the
        // same place, and a reset after it would drop that one.
        s->mapping_->frame.reset();
        s->run(s->placement_.frameDone());
    }
    static constexpr wl_callback_listener frame{&frameDone};

    static void synced(void* data, wl_callback* callback, uint32_t) { of(data)->placed(callback); }
    static constexpr wl_callback_listener sync{&synced};
};

LayerSurface::LayerSurface(Connection& connection, Paint paint)
    : connection_(connection), paint_(std::move(paint)), buffers_(connection.shm()),
      deferredDraw_(std::make_unique<QTimer>())
{
    // draw() gives up quietly when no buffer is free, so a buffer that comes back has to ask the
    // tracker again.
    buffers_.onRelease = [this] { run(placement_.released()); };
    deferredDraw_->setSingleShot(true);
    // Fires once control is back in the event loop, so several DrawSoon steps in one turn end in a
    // single draw.
    deferredDraw_->setInterval(0);
    QObject::connect(deferredDraw_.get(), &QTimer::timeout, deferredDraw_.get(), [this] { draw(); });
}

LayerSurface::~LayerSurface()
{
    // Done while all members still live, since unmap() uses the timer, the buffers and the
    // connection. The Connection must outlive this object.
    unmap();
}

double LayerSurface::scale() const
{
    // The outputs' scales are looked up at each call, not kept here, so a changed one counts the
    // next time; an output the connection does not know answers 0.
    return scale_.value(
        [this](wl_output* o) {
            const Output* known = connection_.output(o);
            return known ? known->scale : 0;
        },
        output_);
}

void LayerSurface::place(const Output& output, QPoint offset, QSize size)
{
    // Every ride update fits the card again, mostly to the same place.
    if (mapped() && output.handle.get() == output_ && placement_.samePlace(offset, size))
        return;
    if (mapped() && output.handle.get() != output_)
        unmap();
    output_ = output.handle.get();
    if (!mapped()) {
        // The tracker is told first, because map() reads the offset and size back from it.
        placement_.mapped(offset, size);
        map();
        return;
    }
    // The tracker still holds the old size here; it gets the new one from place() below, so this
    // comparison has to come first.
    if (size != placement_.size()) {
        // All of it, at the new size.
        damage_ |= QRect(QPoint(0, 0), size);
        buffers_.stale(QRect(QPoint(0, 0), size));
    }
    // Size and margins are pending until the next commit. Margins go top, right, bottom, left, and
    // with the anchor at the top left only the first and last count: an offset of 30,50 sends 50,
    // 0, 0, 30.
    zwlr_layer_surface_v1_set_size(mapping_->layer.get(), uint32_t(size.width()), uint32_t(size.height()));
    zwlr_layer_surface_v1_set_margin(mapping_->layer.get(), offset.y(), 0, 0, offset.x());
    run(placement_.place(offset, size));
    connection_.flush();
}

void LayerSurface::run(PlacementTracker::Step step)
{
    switch (step) {
    case PlacementTracker::Step::Nothing:
        break;
    case PlacementTracker::Step::Commit:
        commit();
        break;
    case PlacementTracker::Step::Draw:
        draw();
        break;
    case PlacementTracker::Step::DrawSoon:
        // One already waiting will draw everything gathered by then.
        if (!deferredDraw_->isActive())
            deferredDraw_->start();
        break;
    }
}

void LayerSurface::commit()
{
    wl_surface_commit(mapping_->surface.get());
    // The compositor handles requests in order: events sent before it answers
    // this sync were relative to the offset before.
    if (const auto offset = placement_.committing()) {
        // The tracker knows the callback by its address, together with the offset it confirms; the
        // mapping owns it until placed() drops it.
        WlPtr<wl_callback> sync(wl_display_sync(connection_.display()));
        wl_callback_add_listener(sync.get(), &SurfaceListeners::sync, this);
        placement_.syncSent(sync.get(), *offset);
        mapping_->syncs.push_back(std::move(sync));
    }
    connection_.flush();
}

void LayerSurface::placed(wl_callback* sync)
{
    if (!mapping_)
        return;
    auto& syncs = mapping_->syncs;
    // One answer can finish several syncs. Erasing them from the mapping destroys their callbacks.
    for (PlacementTracker::Sync done : placement_.synced(sync))
        std::erase_if(syncs, [done](const WlPtr<wl_callback>& s) { return s.get() == done; });
}

void LayerSurface::map()
{
    Mapping& m = mapping_.emplace();
    m.surface.reset(wl_compositor_create_surface(connection_.compositor()));
    wl_surface* surface = m.surface.get();
    wl_surface_add_listener(surface, &SurfaceListeners::surface, this);
    // A fractional scale is asked for only with a viewporter at hand: the buffer scale is an
    // integer, so a buffer at 1.5 times the card's size can be shown at the right size only
    // through a viewport.
    if (connection_.fractionalScale() && connection_.viewporter()) {
        m.fractional.reset(wp_fractional_scale_manager_v1_get_fractional_scale(connection_.fractionalScale(), surface));
        wp_fractional_scale_v1_add_listener(m.fractional.get(), &SurfaceListeners::fractional, this);
    }
    if (connection_.viewporter())
        m.viewport.reset(wp_viewporter_get_viewport(connection_.viewporter(), surface));
    const QPoint offset = placement_.offset();
    const QSize size = placement_.size();
    qCDebug(brisolo::traceWayland, "layer surface on output %u: %dx%d at %d,%d%s",
            connection_.output(output_) ? connection_.output(output_)->global : 0u, size.width(), size.height(),
            offset.x(), offset.y(), m.fractional ? ", fractional scale" : "");
    m.layer.reset(zwlr_layer_shell_v1_get_layer_surface(connection_.layerShell(), surface, output_,
                                                        ZWLR_LAYER_SHELL_V1_LAYER_OVERLAY, "brisolo-hud"));
    zwlr_layer_surface_v1* layer = m.layer.get();
    zwlr_layer_surface_v1_add_listener(layer, &SurfaceListeners::layer, this);
    zwlr_layer_surface_v1_set_size(layer, uint32_t(size.width()), uint32_t(size.height()));
    zwlr_layer_surface_v1_set_anchor(layer, ZWLR_LAYER_SURFACE_V1_ANCHOR_TOP | ZWLR_LAYER_SURFACE_V1_ANCHOR_LEFT);
    // Placed against the output's own corner, whatever panels keep free, so
    // the margins are exactly the card's place on the output.
    zwlr_layer_surface_v1_set_exclusive_zone(layer, -1);
    zwlr_layer_surface_v1_set_margin(layer, offset.y(), 0, 0, offset.x());
    zwlr_layer_surface_v1_set_keyboard_interactivity(layer, 0);
    // A new surface takes the pointer everywhere, so the wish kept in through_ is applied again at
    // each mapping.
    applyInputRegion();
    // The first commit carries no buffer; the configure it brings lets us draw.
    wl_surface_commit(surface);
    connection_.flush();
}

void LayerSurface::unmap()
{
    deferredDraw_->stop();
    placement_.unmapped();
    if (mapping_)
        qCDebug(brisolo::traceWayland, "layer surface unmapped");
    mapping_.reset();
    // A buffer the compositor still reads is freed with the surface gone.
    buffers_.clear();
    scale_.reset();
    // A scale of 0 tells scaleChanged() that nothing is drawn yet, and the invalid size makes the
    // next draw() paint and damage the whole card.
    attachedScale_ = 0;
    attachedPixels_ = {};
    damage_ = {};
    connection_.flush();
}

void LayerSurface::configure(uint32_t serial)
{
    // The layer shell wants the acknowledgement before the commit that follows from it, and the
    // step below may commit.
    zwlr_layer_surface_v1_ack_configure(mapping_->layer.get(), serial);
    // The first drawing is of all of it, in new buffers.
    run(placement_.configured());
}

void LayerSurface::update()
{
    update(QRegion(QRect(QPoint(0, 0), placement_.size())));
}

void LayerSurface::update(const QRegion& logical)
{
    const QRegion r = logical & QRect(QPoint(0, 0), placement_.size());
    if (r.isEmpty())
        return;
    // Noted twice, since the two are used up at different times: damage_ is emptied by every draw,
    // a buffer's stale region only when that buffer is painted.
    damage_ |= r;
    buffers_.stale(r);
    run(placement_.update());
}

void LayerSurface::scaleChanged()
{
    // Drawn again at the new scale; buffers of the old size are let go.
    if (attachedScale_ != 0 && scale() != attachedScale_) {
        qCDebug(brisolo::traceWayland, "scale %g, was %g", scale(), attachedScale_);
        update();
    }
}

// Paints the stale parts of a free buffer, attaches it and commits. Each early return comes before
// damage_ is touched, so what changed stays noted for a later draw.
void LayerSurface::draw()
{
    if (failed_ || !placement_.mayDraw())
        return;
    const double s = scale();
    const QSize pixels = bufferPixels(placement_.size(), s);
    // Three outcomes: a failure, which is final; a null pointer, when no buffer is free for now;
    // or a buffer to paint.
    const brisolo::Result<ShmBuffer*> taken = buffers_.take(pixels);
    if (!taken) {
        // No buffer will come back to draw into: said once, and given up.
        failed_ = true;
        if (onFailed)
            onFailed(taken.why());
        return;
    }
    ShmBuffer* b = *taken;
    if (!b)
        return; // drawn when a buffer comes back
    // Asked only with a buffer in hand, so the tracker does not count a drawing that never
    // happens.
    const QSize size = placement_.drawing();
    const QRect all(QPoint(0, 0), size);
    if (pixels != attachedPixels_) {
        qCDebug(brisolo::traceWayland, "drawn into %dx%d pixels at scale %g%s", pixels.width(), pixels.height(), s,
                scale_.fractional() && mapping_->viewport ? " (fractional, through the viewport)" : "");
        b->stale = all;
        damage_ = all;
    }

    QImage& image = b->image();
    // From here the painter works in logical units: at 1.5, ten units cover 15 device pixels.
    image.setDevicePixelRatio(s);
    {
        // The block ends the painter before the buffer is handed to the compositor.
        QPainter p(&image);
        for (const QRect& r : b->stale) {
            // At 1.5 a logical edge at 3 lies at pixel 4.5, between two pixels, hence the pixel
            // grid. The intersection keeps the area within the card.
            const QRectF area = onPixelGrid(r, s) & QRectF(all);
            p.setClipRect(area);
            // Source replaces the old picture; transparent laid over it with SourceOver would
            // leave it standing. The card itself is then blended as usual.
            p.setCompositionMode(QPainter::CompositionMode_Source);
            p.fillRect(area, Qt::transparent);
            p.setCompositionMode(QPainter::CompositionMode_SourceOver);
            paint_(p, area);
        }
    }
    b->stale = {};

    Mapping& m = *mapping_;
    wl_surface_attach(m.surface.get(), b->handle(), 0, 0);
    // A 300x150 buffer for a 200x100 card is shown at 200x100 by the destination, with the buffer
    // scale put back to 1 in case a whole scale was set before. Without a fractional scale the
    // buffer scale does it alone: 2 for a 400x200 buffer.
    if (scale_.fractional() && m.viewport) {
        wl_surface_set_buffer_scale(m.surface.get(), 1);
        wp_viewport_set_destination(m.viewport.get(), size.width(), size.height());
    } else {
        wl_surface_set_buffer_scale(m.surface.get(), int(s));
    }
    // Damage is told in buffer pixels, so each logical rectangle is converted at the scale just
    // drawn at.
    for (const QRect& r : damage_) {
        const QRect device = damagedPixels(r, s);
        wl_surface_damage_buffer(m.surface.get(), device.x(), device.y(), device.width(), device.height());
    }
    damage_ = {};
    attachedScale_ = s;
    attachedPixels_ = pixels;
    b->busy = true;
    // Asked for before the commit, which it belongs to; its answer comes to frameDone() and lets
    // the tracker go on.
    m.frame.reset(wl_surface_frame(m.surface.get()));
    wl_callback_add_listener(m.frame.get(), &SurfaceListeners::frame, this);
    commit();
}

void LayerSurface::passPointerThrough(bool through)
{
    // Kept also while unmapped, for map() to apply. When mapped, the region is pending, and the
    // tracker decides on the commit that makes it count.
    through_ = through;
    if (!mapping_)
        return;
    applyInputRegion();
    run(placement_.changed());
}

void LayerSurface::applyInputRegion()
{
    if (!through_) {
        wl_surface_set_input_region(mapping_->surface.get(), nullptr); // the whole surface
        return;
    }
    // An empty region takes no input, while a null one means everywhere. The compositor copies it,
    // so it can be destroyed at once.
    const WlPtr<wl_region> none(wl_compositor_create_region(connection_.compositor()));
    wl_surface_set_input_region(mapping_->surface.get(), none.get());
}

} // namespace wayland
