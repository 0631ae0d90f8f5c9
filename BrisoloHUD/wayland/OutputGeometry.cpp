/*
 * Keeps the latest values told, with the scale at least 1: a 3840x2160 mode at scale 2 gives
 * 1920x1080.
 */
#include "wayland/OutputGeometry.h"

#include <algorithm>

namespace wayland {

void OutputGeometry::mode(QSize pixels, bool current)
{
    if (current)
        mode_ = pixels;
}

void OutputGeometry::scale(int factor)
{
    scale_ = std::max(factor, 1);
}

QRect OutputGeometry::logical() const
{
    if (xdg_)
        return {logicalPosition_, logicalSize_};
    return {position_, mode_ / scale_};
}

} // namespace wayland
