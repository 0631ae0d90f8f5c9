/*
 * Measuring takes the insets off the offer and adds them back to the child's answer; placing and
 * the baseline take them off the final size.
 */
#include "views/ui/Padding.h"

namespace ui {

QSizeF Padding::inner(QSizeF outer) const
{
    // Held at zero: 15 wide with insets of 10 and 10 gives 0, not -5.
    return {std::max(0.0, outer.width() - insets_.leading - insets_.trailing),
            std::max(0.0, outer.height() - insets_.top - insets_.bottom)};
}

QSizeF Padding::sizeThatFits(const Proposal& p, const Environment& env) const
{
    const qreal dw = insets_.leading + insets_.trailing;
    const qreal dh = insets_.top + insets_.bottom;
    const QSizeF c = child_.node().measure(p.inset(dw, dh), env);
    return {c.width() + dw, c.height() + dh};
}

void Padding::place(const QRectF& rect, const Environment& env, DrawList& out) const
{
    const QPointF at(rect.left() + insets_.leading, rect.top() + insets_.top);
    child_.node().place(QRectF(at, inner(rect.size())), env, out);
}

std::optional<qreal> Padding::firstBaselineAt(QSizeF size, const Environment& env) const
{
    const auto b = child_.node().firstBaseline(inner(size), env);
    // The child counts from its own top, which lies below the padding's by the top inset.
    return b ? std::optional(*b + insets_.top) : std::nullopt;
}

} // namespace ui
