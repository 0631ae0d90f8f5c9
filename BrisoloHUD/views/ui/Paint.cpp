#include "views/ui/Paint.h"

#include <QLinearGradient>
#include <QRadialGradient>

namespace ui {

namespace {

struct ToBrush {
    const QRectF& rect;

    QBrush operator()(const QColor& c) const { return QBrush(c); }

    QBrush operator()(const LinearGradient& g) const
    {
        QLinearGradient q(g.start.in(rect), g.end.in(rect));
        q.setStops(g.stops);
        return QBrush(q);
    }

    QBrush operator()(const RadialGradient& g) const
    {
        const QPointF c = g.center.in(rect);
        // Qt's extended radial gradient: the stops run from the focal circle
        // (start radius) out to the centre circle (end radius).
        QRadialGradient q(c, g.endRadius, c, g.startRadius);
        q.setStops(g.stops);
        return QBrush(q);
    }
};

} // namespace

QBrush brush(const Paint& paint, const QRectF& rect) { return std::visit(ToBrush{rect}, paint); }

} // namespace ui
