// Rounded rectangles whose corners bend smoothly out of the straight sides
// (curvature grows from zero instead of jumping to 1/r as a circular arc's
// does). Each corner is three cubic curves that begin about 1.53 × r before
// the corner point. When a side is too short for that, the corners blend
// towards plain circular arcs, reaching them when the radius is half the
// shorter side, which makes a capsule.
#pragma once

#include <QPainterPath>
#include <QRectF>

namespace ui {

QPainterPath continuousRoundedRect(const QRectF& rect, qreal radius);

} // namespace ui
