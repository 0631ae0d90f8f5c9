/*
 * Paints a list's ops in order, each through the Draw overload for its kind. A shadow op calls
 * back into render for its content, passing on the same cache so nested lists share what is kept.
 */
#include "views/ui/Renderer.h"

#include "views/ui/LayerCache.h"
#include "views/ui/RenderCache.h"
#include "views/ui/ShadowPainting.h"
#include "views/ui/ShapedText.h"

#include <QPainter>

namespace ui {

namespace {

struct Draw {
    QPainter& p;
    RenderCache& cache;

    void operator()(const FillOp& op) const { p.fillPath(op.path, op.brush); }

    void operator()(const StrokeOp& op) const { p.strokePath(op.path, op.pen); }

    void operator()(const TextOp& op) const { drawShapedText(p, op, cache); }

    void operator()(const ShadowOp& op) const
    {
        // A fully transparent shadow skips the blur, but its content is still drawn.
        if (op.color.alpha() > 0)
            drawShadow(p, op, cache);
        render(p, *op.content, &cache);
    }

    void operator()(const CachedOp& op) const { drawCached(p, op, cache); }
};

} // namespace

void render(QPainter& p, const DrawList& list, RenderCache* cache, const QRectF& within)
{
    if (!cache) {
        // Lives until the nested call returns, so ops repeated within this one drawing still share
        // entries.
        RenderCache once;
        render(p, list, &once, within);
        return;
    }
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    // A null `within` draws every op.
    for (const DrawOp& op : list.ops)
        if (within.isNull() || boundsOf(op).intersects(within))
            std::visit(Draw{p, *cache}, op);
    p.restore();
}

} // namespace ui
