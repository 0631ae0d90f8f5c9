/*
 * Hands out buffers to draw into, reusing a free one before making another, and gathers the
 * regions each one still has to redraw.
 */
#include "wayland/BufferPool.h"

#include <algorithm>

namespace wayland {

namespace {

constexpr std::size_t kBuffers = 3;

} // namespace

brisolo::Result<ShmBuffer*> BufferPool::take(QSize pixels)
{
    // Buffers of another size (before a resize or a new scale) go once free.
    buffers_.erase(std::remove_if(buffers_.begin(), buffers_.end(),
                                  [&](const auto& b) { return !b->busy && b->pixels() != pixels; }),
                   buffers_.end());
    // No free buffer of another size is left here, so the first free one fits.
    for (auto& b : buffers_)
        if (!b->busy)
            return b.get();
    if (buffers_.size() >= kBuffers)
        return static_cast<ShmBuffer*>(nullptr);
    auto made = ShmBuffer::make(shm_, pixels);
    if (!made)
        return brisolo::failure(made.why());
    made.value()->onRelease = [this] {
        if (onRelease)
            onRelease();
    };
    buffers_.push_back(std::move(made.value()));
    // Points to the heap, so it survives the vector growing, but not clear().
    return buffers_.back().get();
}

void BufferPool::stale(const QRegion& logical)
{
    for (auto& b : buffers_)
        b->stale |= logical;
}

} // namespace wayland
