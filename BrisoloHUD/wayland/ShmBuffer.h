// One picture the compositor can show: pixels in shared memory, seen by us as
// a QImage and by the compositor as a wl_buffer. The compositor reads it
// until it releases it; until then it is busy and must not be drawn into.
#pragma once

#include "base/Result.h"
#include "wayland/WlPtr.h"

#include <QImage>
#include <QRegion>

#include <functional>
#include <memory>

struct wl_buffer;
struct wl_shm;

namespace wayland {

class ShmBuffer {
public:
    // A failure, saying why, when the shared memory cannot be had.
    static brisolo::Result<std::unique_ptr<ShmBuffer>> make(wl_shm* shm, QSize pixels);
    ~ShmBuffer();
    ShmBuffer(const ShmBuffer&) = delete;
    ShmBuffer& operator=(const ShmBuffer&) = delete;

    wl_buffer* handle() const { return buffer_.get(); }
    QImage& image() { return image_; }
    QSize pixels() const { return image_.size(); }

    bool busy = false;
    // Called when the compositor is done reading it.
    std::function<void()> onRelease;
    // What changed on screen since these pixels were drawn, in the card's
    // logical coordinates: what drawing into it must redo.
    QRegion stale;

private:
    ShmBuffer() = default;

    WlPtr<wl_buffer> buffer_;
    void* data_ = nullptr;
    std::size_t bytes_ = 0;
    QImage image_;
};

} // namespace wayland
