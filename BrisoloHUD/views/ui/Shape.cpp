/*
 * Turns a shape into a path and a shape node into one fill or stroke op. The path is built only at
 * placing, when the final rectangle is known.
 */
#include "views/ui/Shape.h"

#include "views/ui/ContinuousCorners.h"
#include "views/ui/DrawList.h"

#include <QPen>

namespace ui {

QPainterPath Shape::path(const QRectF& r) const
{
    switch (kind_) {
    case Kind::Rounded: return continuousRoundedRect(r, radius_);
    // Half the shorter side: 100 by 20 gives a radius of 10.
    case Kind::Capsule: return continuousRoundedRect(r, std::min(r.width(), r.height()) / 2);
    case Kind::Rect: break;
    }
    QPainterPath p;
    p.addRect(r);
    return p;
}

View Shape::fill(const Paint& paint) const { return make<ShapeNode>(*this, paint, std::nullopt); }

View Shape::stroke(const Paint& paint, const StrokeStyle& style) const
{
    return make<ShapeNode>(*this, paint, style);
}

QSizeF ShapeNode::sizeThatFits(const Proposal& p, const Environment&) const
{
    // An axis without an offer counts as 0, so a shape has no ideal size of its own.
    return {p.width.value_or(0), p.height.value_or(0)};
}

void ShapeNode::place(const QRectF& rect, const Environment&, DrawList& out) const
{
    const QBrush b = brush(paint_, rect);
    if (!stroke_) {
        out.add(FillOp{shape_.path(rect), b});
        return;
    }
    // The pen takes the same brush, so outlines accept whatever paint fills do.
    QPen pen(b, stroke_->width, Qt::SolidLine, stroke_->cap, stroke_->join);
    pen.setMiterLimit(stroke_->miterLimit);
    out.add(StrokeOp{shape_.path(rect), pen});
}

} // namespace ui
