// The card's surface on the compositor's overlay layer: above full-screen
// windows, on every workspace, never given the keyboard, placed by margins
// from one output's top-left corner. Drawn into shared-memory buffers at the
// output's scale (fractional where the compositor says so), only where
// something changed, and only when the compositor asks for a new frame.
// When what is sent is decided by the PlacementTracker; this is the protocol.
#pragma once

#include "wayland/BufferPool.h"
#include "wayland/PlacementTracker.h"
#include "wayland/SurfaceScale.h"
#include "wayland/WlPtr.h"

#include <QObject>
#include <QPoint>
#include <QRectF>
#include <QRegion>
#include <QSize>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class QPainter;
class QTimer;
struct wl_callback;
struct wl_output;
struct wl_surface;
struct wp_fractional_scale_v1;
struct wp_viewport;
struct zwlr_layer_surface_v1;

namespace wayland {

class Connection;
struct Output;

class LayerSurface {
public:
    // Paints the card's part `clip` (logical units) onto a cleared painter
    // whose device has the surface's pixel ratio.
    using Paint = std::function<void(QPainter&, const QRectF& clip)>;

    LayerSurface(Connection& connection, Paint paint);
    ~LayerSurface();
    LayerSurface(const LayerSurface&) = delete;
    LayerSurface& operator=(const LayerSurface&) = delete;

    // Shows it `offset` logical units from `output`'s top-left corner, `size`
    // large; moves or resizes it when already shown there. Another output
    // makes a new surface there (an output is chosen once per surface).
    void place(const Output& output, QPoint offset, QSize size);
    // Unmaps it: nothing of it stays on screen or takes the pointer.
    void unmap();
    bool mapped() const { return mapping_.has_value(); }

    // Redraws `logical` (all of it with none) at the next frame.
    void update(const QRegion& logical);
    void update();

    // With `through`, the pointer goes to what is below the surface.
    void passPointerThrough(bool through);

    // Device pixels per logical unit now.
    double scale() const;
    wl_surface* surface() const { return mapping_ ? mapping_->surface.get() : nullptr; }
    // The layer role's object, what popups of the surface are made against.
    zwlr_layer_surface_v1* layer() const { return mapping_ ? mapping_->layer.get() : nullptr; }
    // The offset pointer events are relative to: the last one the compositor
    // has taken, which lags `place` until it answers the request after it.
    QPoint placedOffset() const { return placement_.placedOffset(); }
    wl_output* output() const { return output_; }

    // The compositor dropped the surface (its output went away); it is
    // unmapped as soon as this returns.
    std::function<void()> onClosed;
    // A buffer could not be made (`why` says so): nothing would ever bring
    // one, so nothing more is drawn.
    std::function<void(const QString& why)> onFailed;

private:
    void map();
    void run(PlacementTracker::Step step);
    void commit();
    void placed(wl_callback* sync);
    void configure(std::uint32_t serial);
    void draw();
    void applyInputRegion();
    void scaleChanged();

    friend struct SurfaceListeners;

    // The objects of one mapping, each made from those above it: unmapping
    // destroys them all, in the reverse of this order.
    struct Mapping {
        WlPtr<wl_surface> surface;
        WlPtr<wp_fractional_scale_v1> fractional;
        WlPtr<wp_viewport> viewport;
        WlPtr<zwlr_layer_surface_v1> layer;
        // The frame asked of the compositor, and the syncs after commits
        // that carry a new place, not answered yet.
        WlPtr<wl_callback> frame;
        std::vector<WlPtr<wl_callback>> syncs;
    };

    Connection& connection_;
    Paint paint_;
    std::optional<Mapping> mapping_;
    wl_output* output_ = nullptr;
    PlacementTracker placement_;
    SurfaceScale scale_;
    BufferPool buffers_;
    // Runs a drawing put off to the end of the turn.
    std::unique_ptr<QTimer> deferredDraw_;
    bool through_ = false;
    bool failed_ = false;
    double attachedScale_ = 0;
    QSize attachedPixels_;
    // Changed since the last commit, to be told to the compositor.
    QRegion damage_;
};

} // namespace wayland
