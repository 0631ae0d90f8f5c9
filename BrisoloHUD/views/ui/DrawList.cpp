#include "views/ui/DrawList.h"

namespace ui {

namespace {

struct Bounds {
    QRectF operator()(const FillOp& op) const { return op.path.boundingRect(); }

    QRectF operator()(const StrokeOp& op) const
    {
        // Half the pen outside the path, more at sharp mitred corners.
        const qreal w = op.pen.widthF() * std::max(1.0, op.pen.miterLimit()) / 2;
        return op.path.boundingRect().adjusted(-w, -w, w, w);
    }

    QRectF operator()(const TextOp& op) const
    {
        // Glyphs may overhang their advance box a little (italic-ish shapes,
        // wide heavy strokes).
        const qreal m = op.font.size * 0.25;
        return op.box.adjusted(-m, -m, m, m);
    }

    QRectF operator()(const ShadowOp& op) const
    {
        const QRectF cast = op.casting().bounds();
        const qreal spread = op.radius * 1.5; // three standard deviations
        return op.content->bounds().united(cast.translated(op.offset).adjusted(-spread, -spread, spread, spread));
    }

    QRectF operator()(const CachedOp& op) const { return op.content->bounds(); }
};

} // namespace

QRectF boundsOf(const DrawOp& op) { return std::visit(Bounds{}, op); }

QRectF DrawList::bounds() const
{
    QRectF r;
    for (const DrawOp& op : ops)
        r = r.united(boundsOf(op));
    return r;
}

} // namespace ui
