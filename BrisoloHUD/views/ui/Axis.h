// The two layout directions, and reading or writing a size along one of them,
// so the stack algorithm is written once for rows and columns.
#pragma once

#include <QPointF>
#include <QSizeF>

namespace ui {

enum class Axis { Horizontal, Vertical };

inline Axis cross(Axis a) { return a == Axis::Horizontal ? Axis::Vertical : Axis::Horizontal; }

inline qreal along(Axis a, QSizeF s) { return a == Axis::Horizontal ? s.width() : s.height(); }

inline QSizeF sizeAlong(Axis a, qreal main, qreal crossLength)
{
    return a == Axis::Horizontal ? QSizeF(main, crossLength) : QSizeF(crossLength, main);
}

inline QPointF pointAlong(Axis a, qreal main, qreal crossOffset)
{
    return a == Axis::Horizontal ? QPointF(main, crossOffset) : QPointF(crossOffset, main);
}

} // namespace ui
