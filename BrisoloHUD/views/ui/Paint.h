// What a shape is filled or stroked with: a colour, or a gradient whose
// geometry is given relative to the shape and resolved once the shape's
// rectangle is known.
#pragma once

#include <QBrush>
#include <QColor>
#include <QGradientStops>
#include <QPointF>
#include <QRectF>

#include <variant>

namespace ui {

// A point in a rectangle's own terms: (0, 0) its top-left, (1, 1) its
// bottom-right corner.
struct UnitPoint {
    qreal x = 0.5;
    qreal y = 0.5;

    QPointF in(const QRectF& r) const { return {r.left() + x * r.width(), r.top() + y * r.height()}; }

    static constexpr UnitPoint top() { return {0.5, 0}; }
    static constexpr UnitPoint bottom() { return {0.5, 1}; }
    static constexpr UnitPoint leading() { return {0, 0.5}; }
    static constexpr UnitPoint trailing() { return {1, 0.5}; }
    static constexpr UnitPoint center() { return {0.5, 0.5}; }
    static constexpr UnitPoint topLeading() { return {0, 0}; }
    static constexpr UnitPoint bottomLeading() { return {0, 1}; }
};

struct LinearGradient {
    QGradientStops stops = {};
    UnitPoint start = UnitPoint::top();
    UnitPoint end = UnitPoint::bottom();
};

// Circles around `center`; the first stop at `startRadius`, the last at
// `endRadius` (points, not relative), the last colour beyond.
struct RadialGradient {
    QGradientStops stops = {};
    UnitPoint center = UnitPoint::center();
    qreal startRadius = 0;
    qreal endRadius = 100;
};

using Paint = std::variant<QColor, LinearGradient, RadialGradient>;

// The brush that paints `paint` over a shape laid out in `rect`.
QBrush brush(const Paint& paint, const QRectF& rect);

} // namespace ui
