#include "views/ui/ContinuousCorners.h"

#include <QPointF>
#include <QtMath>

#include <algorithm>
#include <array>
#include <cmath>

namespace ui {

namespace {

// How far from the corner point the smooth corner leaves the side, in radii.
constexpr qreal kReach = 1.52866483;

// One corner in units of the radius, corner point at (0, 0), coming in along
// the top side from the left and leaving down the right side: the start on
// the top side, then three curves as (control, control, end).
using Corner = std::array<QPointF, 10>;

constexpr Corner kSmooth = {{
    {-kReach, 0},
    {-1.08849323, 0}, {-0.86840689, 0}, {-0.66993427, 0.06549600},
    {-0.37282684, 0.19043747}, {-0.19043747, 0.37282684}, {-0.06549600, 0.66993427},
    {0, 0.86840689}, {0, 1.08849323}, {0, kReach},
}};

// A quarter circle (centre (-1, 1)) cut into three 30° arcs, so it has the
// same shape of data as kSmooth and the two can be blended point by point.
Corner circularCorner()
{
    const auto at = [](qreal deg) {
        const qreal a = qDegreesToRadians(deg);
        return QPointF(-1 + std::sin(a), 1 - std::cos(a));
    };
    const auto tangent = [](qreal deg) {
        const qreal a = qDegreesToRadians(deg);
        return QPointF(std::cos(a), std::sin(a));
    };
    const qreal h = 4.0 / 3.0 * std::tan(qDegreesToRadians(30.0) / 4);
    Corner c;
    c[0] = at(0);
    for (int i = 0; i < 3; ++i) {
        const qreal from = 30.0 * i;
        const qreal to = from + 30.0;
        c[1 + 3 * i] = at(from) + h * tangent(from);
        c[2 + 3 * i] = at(to) - h * tangent(to);
        c[3 + 3 * i] = at(to);
    }
    return c;
}

} // namespace

QPainterPath continuousRoundedRect(const QRectF& rect, qreal radius)
{
    QPainterPath path;
    const qreal shorter = std::min(rect.width(), rect.height());
    const qreal r = std::clamp(radius, 0.0, shorter / 2);
    if (r <= 0) {
        path.addRect(rect);
        return path;
    }

    // 1 where the sides have room for the whole smooth corner, 0 for a capsule.
    const qreal smooth = std::clamp((shorter / (2 * r) - 1) / (kReach - 1), 0.0, 1.0);
    static const Corner circle = circularCorner();
    Corner unit;
    for (std::size_t i = 0; i < unit.size(); ++i)
        unit[i] = circle[i] * (1 - smooth) + kSmooth[i] * smooth;

    struct Frame {
        QPointF corner, back, along; // back: towards the incoming side; along: the outgoing one
    };
    const Frame corners[] = {
        {rect.topRight(), {-1, 0}, {0, 1}},
        {rect.bottomRight(), {0, -1}, {-1, 0}},
        {rect.bottomLeft(), {1, 0}, {0, -1}},
        {rect.topLeft(), {0, 1}, {1, 0}},
    };
    const auto map = [&](const Frame& f, QPointF u) { return f.corner + r * (-u.x() * f.back + u.y() * f.along); };

    path.moveTo(map(corners[3], unit[9]));
    for (const Frame& f : corners) {
        path.lineTo(map(f, unit[0]));
        for (int i = 0; i < 3; ++i)
            path.cubicTo(map(f, unit[1 + 3 * i]), map(f, unit[2 + 3 * i]), map(f, unit[3 + 3 * i]));
    }
    path.closeSubpath();
    return path;
}

} // namespace ui
