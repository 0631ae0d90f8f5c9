// The frame arithmetic around the corner the HUD is placed by: the stored
// "origin" is the frame's bottom-left corner (state/OriginText.h), in Qt's
// global coordinates (y down).
#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

namespace brisolo {

namespace origin {

// The frame of a window of `size` whose bottom-left corner is `corner`.
inline QRect frameAt(const QPoint& corner, const QSize& size)
{
    return {corner.x(), corner.y() - size.height(), size.width(), size.height()};
}

inline QPoint bottomLeft(const QRect& frame) { return {frame.x(), frame.y() + frame.height()}; }

} // namespace origin

} // namespace brisolo
