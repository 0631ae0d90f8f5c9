// The card's surface on the compositor's overlay layer: above full-screen
// windows, on every workspace, never given the keyboard, placed by margins
// from one output's top-left corner. Drawn into shared-memory buffers at the
// output's scale (fractional where the compositor says so), only where
// something changed, and only when the compositor asks for a new frame.
#pragma once

#include <QObject>
#include <QPoint>
#include <QRectF>
#include <QRegion>
#include <QSize>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

class QPainter;
struct wl_callback;
struct wl_output;
struct wl_surface;
struct wp_fractional_scale_v1;
struct wp_viewport;
struct zwlr_layer_surface_v1;

namespace wayland {

class Connection;
struct Output;
class ShmBuffer;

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
    bool mapped() const { return layer_ != nullptr; }

    // Redraws `logical` (all of it with none) at the next frame.
    void update(const QRegion& logical);
    void update();

    // With `through`, the pointer goes to what is below the surface.
    void passPointerThrough(bool through);

    // Device pixels per logical unit now.
    double scale() const;
    wl_surface* surface() const { return surface_; }
    // The offset pointer events are relative to: the last one the compositor
    // has taken, which lags `place` until it answers the request after it.
    QPoint placedOffset() const { return placedOffset_; }
    wl_output* output() const { return output_; }

    // The compositor dropped the surface (its output went away).
    std::function<void()> onClosed;

private:
    void map();
    void afterPlacing();
    void placed(wl_callback* sync);
    void configure(std::uint32_t serial);
    void frameDone();
    void draw();
    void applyInputRegion();
    void scaleChanged();
    ShmBuffer* freeBuffer(QSize pixels);

    friend struct SurfaceListeners;

    Connection& connection_;
    Paint paint_;
    wl_surface* surface_ = nullptr;
    zwlr_layer_surface_v1* layer_ = nullptr;
    wp_viewport* viewport_ = nullptr;
    wp_fractional_scale_v1* fractional_ = nullptr;
    wl_callback* frame_ = nullptr;
    wl_output* output_ = nullptr;
    QPoint offset_;
    QPoint placedOffset_;
    // Offsets sent and not yet known taken, oldest first, each with the
    // wl_display.sync that follows it.
    std::vector<std::pair<wl_callback*, QPoint>> placing_;
    QSize size_;
    bool configured_ = false;
    bool through_ = false;
    // 0 until the compositor names a fractional scale (in 120ths).
    std::uint32_t scale120_ = 0;
    // The outputs the surface is on, for the integer scale.
    std::vector<wl_output*> on_;
    double attachedScale_ = 0;
    QSize attachedPixels_;
    // Changed since the last commit, to be told to the compositor.
    QRegion damage_;
    bool dirty_ = false;
    std::vector<std::unique_ptr<ShmBuffer>> buffers_;
};

} // namespace wayland
