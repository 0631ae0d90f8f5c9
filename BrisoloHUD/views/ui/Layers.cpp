/*
 * Size and baseline come from the content alone; the layer is measured only while placing, against
 * the rect the content gets.
 */
#include "views/ui/Layers.h"

namespace ui {

QSizeF Layers::sizeThatFits(const Proposal& p, const Environment& env) const
{
    return content_.measure(p, env);
}

void Layers::placeLayer(const QRectF& rect, const Environment& env, DrawList& out) const
{
    if (!layer_.present())
        return;
    const QSizeF s = layer_.measure(Proposal::atMost(rect.size()), env);
    layer_.node().place(alignedIn(rect, s, alignment_), env, out);
}

void Layers::place(const QRectF& rect, const Environment& env, DrawList& out) const
{
    // Drawing order is the order of placing into the list, so the layer goes in before the content
    // or after it, never both.
    if (order_ == Behind)
        placeLayer(rect, env, out);
    content_.node().place(rect, env, out);
    if (order_ == InFront)
        placeLayer(rect, env, out);
}

std::optional<qreal> Layers::firstBaselineAt(QSizeF size, const Environment& env) const
{
    return content_.node().firstBaseline(size, env);
}

} // namespace ui
