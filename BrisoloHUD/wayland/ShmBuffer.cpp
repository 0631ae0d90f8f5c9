#include "wayland/ShmBuffer.h"

#include <wayland-client.h>

#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>

namespace wayland {

namespace {

void released(void* data, wl_buffer*)
{
    auto* b = static_cast<ShmBuffer*>(data);
    // Cleared before the callback, so that onRelease already finds the buffer free to draw into.
    b->busy = false;
    if (b->onRelease)
        b->onRelease();
}

constexpr wl_buffer_listener kBufferListener{&released};

// Why a buffer of `pixels` cannot be had: `step` failed with the system's reason.
brisolo::Failure noMemory(QSize pixels, const char* step, int error)
{
    return brisolo::failure(QStringLiteral("no shared memory for a buffer of %1x%2 pixels: %3: %4")
                                .arg(pixels.width())
                                .arg(pixels.height())
                                .arg(QString::fromLatin1(step), QString::fromLocal8Bit(std::strerror(error))));
}

} // namespace

brisolo::Result<std::unique_ptr<ShmBuffer>> ShmBuffer::make(wl_shm* shm, QSize pixels)
{
    // wl_shm takes sizes as 32-bit signed numbers.
    if (pixels.isEmpty() || pixels.width() > INT_MAX / 4 / pixels.height())
        return brisolo::failure(
            QStringLiteral("a buffer of %1x%2 pixels cannot be made").arg(pixels.width()).arg(pixels.height()));
    const int stride = pixels.width() * 4;
    const std::size_t bytes = std::size_t(stride) * std::size_t(pixels.height());
    const int fd = memfd_create("brisolo-hud-card", MFD_CLOEXEC);
    if (fd < 0)
        return noMemory(pixels, "memfd_create", errno);
    if (ftruncate(fd, off_t(bytes)) != 0) {
        const int error = errno;
        close(fd);
        return noMemory(pixels, "ftruncate", error);
    }
    void* data = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (data == MAP_FAILED) {
        const int error = errno;
        close(fd);
        return noMemory(pixels, "mmap", error);
    }
    std::unique_ptr<ShmBuffer> b(new ShmBuffer);
    b->data_ = data;
    b->bytes_ = bytes;
    {
        // The buffer keeps the memory; the pool is only the way to it.
        const WlPtr<wl_shm_pool> pool(wl_shm_create_pool(shm, fd, int(bytes)));
        // Premultiplied ARGB in native byte order is what wl_shm calls ARGB8888.
        b->buffer_.reset(wl_shm_pool_create_buffer(pool.get(), 0, pixels.width(), pixels.height(), stride,
                                                   WL_SHM_FORMAT_ARGB8888));
    }
    close(fd);
    wl_buffer_add_listener(b->buffer_.get(), &kBufferListener, b.get());
    b->image_ = QImage(static_cast<uchar*>(data), pixels.width(), pixels.height(), stride,
                       QImage::Format_ARGB32_Premultiplied);
    b->stale = QRegion(0, 0, 1 << 20, 1 << 20); // nothing drawn yet
    return b;
}

ShmBuffer::~ShmBuffer()
{
    // The compositor has the memory of its own; ours goes before the
    // buffer's proxy, which nothing here reads through.
    if (data_)
        munmap(data_, bytes_);
}

} // namespace wayland
