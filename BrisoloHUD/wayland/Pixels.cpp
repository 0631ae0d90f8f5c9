/*
 * Converts logical sizes and rectangles to device pixels, rounding rectangles outward so that
 * partly covered pixels are included.
 */
#include "wayland/Pixels.h"

#include <cmath>

namespace wayland {

QSize bufferPixels(QSize logical, double scale)
{
    return {int(std::lround(logical.width() * scale)), int(std::lround(logical.height() * scale))};
}

QRectF onPixelGrid(const QRect& r, double scale)
{
    // At scale 1.5, x 1 and width 2 cover pixels 1.5 to 4.5, which widen to 1 and 5.
    const double left = std::floor(r.left() * scale) / scale;
    const double top = std::floor(r.top() * scale) / scale;
    // Uses x plus width because QRect::right() is one less.
    const double right = std::ceil((r.x() + r.width()) * scale) / scale;
    const double bottom = std::ceil((r.y() + r.height()) * scale) / scale;
    return {left, top, right - left, bottom - top};
}

QRect damagedPixels(const QRect& r, double scale)
{
    const QRectF px = onPixelGrid(r, scale);
    return QRectF(px.topLeft() * scale, px.size() * scale).toAlignedRect().adjusted(-1, -1, 1, 1);
}

} // namespace wayland
