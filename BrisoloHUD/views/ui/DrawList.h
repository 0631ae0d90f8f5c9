// What layout produces: drawing operations in the coordinates of the
// rectangle the root was placed in, drawn in order. It is a tree: fills,
// strokes and texts are its leaves, and a ShadowOp or CachedOp holds a list
// of its own (what casts the shadow, what goes into the cached image), drawn
// where the op stands. One renderer draws it, for the window and for images
// alike, so what the screen shows is what a PNG shows.
#pragma once

#include "views/ui/Font.h"

#include <QBrush>
#include <QColor>
#include <QPainterPath>
#include <QPen>
#include <QRectF>
#include <QString>

#include <memory>
#include <utility>
#include <variant>
#include <vector>

namespace ui {

struct DrawList;

struct FillOp {
    QPainterPath path;
    QBrush brush;
};

struct StrokeOp {
    QPainterPath path;
    QPen pen;
};

struct TextOp {
    QString text;
    FontStyle font;
    QColor color;
    QPointF baseline; // left end of the baseline
    QRectF box;       // the line's layout box, ascent to descent
};

// Everything in `content`, with a blurred copy of its coverage behind it.
// Blurring costs milliseconds; ops with the same non-empty `cacheKey` (and
// the same geometry and colour) reuse the blurred image from the RenderCache.
struct ShadowOp {
    std::shared_ptr<const DrawList> content;
    QColor color;
    qreal radius = 0; // blur radius in points, about two standard deviations
    QPointF offset;
    QString cacheKey;
    // Whose coverage is blurred when not the content's; never drawn itself.
    std::shared_ptr<const DrawList> caster = nullptr;

    const DrawList& casting() const { return caster ? *caster : *content; }
};

// Everything in `content`, drawn once into an image at the device's pixel
// density and reused from the RenderCache while `cacheKey` and the content's
// bounds stay the same. For layers that cost far more to paint than to copy
// and change seldom; the key must name everything they depend on.
struct CachedOp {
    std::shared_ptr<const DrawList> content;
    QString cacheKey;
};

using DrawOp = std::variant<FillOp, StrokeOp, TextOp, ShadowOp, CachedOp>;

struct DrawList {
    std::vector<DrawOp> ops; // back to front

    // Appends one op, built in its place in the list: moving a whole variant
    // in makes GCC 14 and later take the other alternatives' members for
    // uninitialized (-Wmaybe-uninitialized).
    template <typename Op>
    void add(Op op)
    {
        ops.emplace_back(std::in_place_type<Op>, std::move(op));
    }

    // Where the ops may leave paint, a little generous around glyphs and strokes.
    QRectF bounds() const;
};

// Where one op may leave paint, as DrawList::bounds counts it.
QRectF boundsOf(const DrawOp& op);

} // namespace ui
