/*
 * Drops the offer along each fixed axis, so the child is measured at its ideal length there.
 * Measuring, placing and the baseline all go through ideal().
 */
#include "views/ui/FixedSize.h"

namespace ui {

Proposal FixedSize::ideal(const Proposal& p) const
{
    // With only horizontal_ set, an offer of 100 × 40 becomes unset × 40.
    return {horizontal_ ? std::nullopt : p.width, vertical_ ? std::nullopt : p.height};
}

QSizeF FixedSize::sizeThatFits(const Proposal& p, const Environment& env) const
{
    return child_.measure(ideal(p), env);
}

void FixedSize::place(const QRectF& rect, const Environment& env, DrawList& out) const
{
    // Placed in other room than it asked for, it keeps its size, centred.
    const QSizeF c = child_.measure(ideal(Proposal::atMost(rect.size())), env);
    child_.node().place(alignedIn(rect, c, Alignment::center()), env, out);
}

std::optional<qreal> FixedSize::firstBaselineAt(QSizeF size, const Environment& env) const
{
    // Measured and centred as in place(), so the baseline matches the drawn child.
    const QSizeF c = child_.measure(ideal(Proposal::atMost(size)), env);
    return alignedBaseline(child_.node().firstBaseline(c, env), size.height(), c.height(), Alignment::center());
}

} // namespace ui
