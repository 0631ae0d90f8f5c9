// Shapes fill the room they are offered (nothing when asked for their ideal
// size) and draw themselves filled or outlined.
#pragma once

#include "views/ui/Paint.h"
#include "views/ui/View.h"

#include <QPainterPath>

namespace ui {

// A stroke centred on the outline: half of it falls outside the shape.
struct StrokeStyle {
    qreal width = 1;
    Qt::PenCapStyle cap = Qt::FlatCap;
    Qt::PenJoinStyle join = Qt::MiterJoin;
    qreal miterLimit = 10;
};

class Shape {
public:
    static Shape rect() { return Shape(Kind::Rect, 0); }
    // Corners of radius `radius` that bend smoothly out of the sides.
    static Shape roundedRect(qreal radius) { return Shape(Kind::Rounded, radius); }
    // Short sides fully rounded.
    static Shape capsule() { return Shape(Kind::Capsule, 0); }

    QPainterPath path(const QRectF& r) const;

    View fill(const Paint& paint) const;
    View stroke(const Paint& paint, const StrokeStyle& style = {}) const;

private:
    enum class Kind { Rect, Rounded, Capsule };
    Shape(Kind kind, qreal radius) : kind_(kind), radius_(radius) {}

    Kind kind_;
    qreal radius_;
};

class ShapeNode final : public Node {
public:
    ShapeNode(Shape shape, Paint paint, std::optional<StrokeStyle> stroke)
        : shape_(shape), paint_(std::move(paint)), stroke_(stroke) {}

    void place(const QRectF& rect, const Environment& env, DrawList& out) const override;

protected:
    QSizeF sizeThatFits(const Proposal& p, const Environment& env) const override;

private:
    Shape shape_;
    Paint paint_;
    std::optional<StrokeStyle> stroke_;
};

} // namespace ui
