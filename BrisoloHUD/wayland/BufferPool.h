// The surface's shared-memory buffers: at most three (one on screen, one the
// compositor may still be reading, one to draw into), all of the size drawn
// last; what each must redraw is kept with it.
#pragma once

#include "wayland/ShmBuffer.h"

#include <QRegion>
#include <QSize>

#include <functional>
#include <memory>
#include <vector>

struct wl_shm;

namespace wayland {

class BufferPool {
public:
    explicit BufferPool(wl_shm* shm) : shm_(shm) {}

    // One of `pixels` the compositor is not reading, made when there are
    // fewer than three; null when all are busy (`onRelease` says when one
    // comes back); a failure, saying why, when one cannot be made. Free
    // buffers of another size are let go.
    brisolo::Result<ShmBuffer*> take(QSize pixels);
    // `logical` changed: every buffer must redraw it before it is shown again.
    void stale(const QRegion& logical);
    // All buffers go; one the compositor still reads is freed with its surface.
    void clear() { buffers_.clear(); }

    std::function<void()> onRelease;

private:
    wl_shm* shm_;
    std::vector<std::unique_ptr<ShmBuffer>> buffers_;
};

} // namespace wayland
