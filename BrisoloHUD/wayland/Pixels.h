// Where the card's logical units fall on a buffer's device pixels, at the
// integer or fractional scale the compositor asks for.
#pragma once

#include <QRect>
#include <QRectF>
#include <QSize>

namespace wayland {

// The buffer that shows `logical` units at `scale` device pixels each: each
// side rounded to whole pixels, as the compositor's viewport expects it.
QSize bufferPixels(QSize logical, double scale);

// `r` grown to whole device pixels at `scale`, back in logical units, so a
// clip at a fractional scale falls on pixel edges and leaves no seam.
QRectF onPixelGrid(const QRect& r, double scale);

// The device pixels to tell the compositor changed for the logical `r`: one
// more on each side, which its filtering at fractional scales may read.
QRect damagedPixels(const QRect& r, double scale);

} // namespace wayland
