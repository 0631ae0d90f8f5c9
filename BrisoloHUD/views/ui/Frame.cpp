/*
 * Both frames work in the same two steps: turn the parent's offer into an offer for the child,
 * then derive the frame's own length from the child's answer. Placing and finding the baseline
 * measure the child again from the final size, and both use the frame's alignment, so the baseline
 * reported belongs to the position drawn.
 */
#include "views/ui/Frame.h"

#include <algorithm>

namespace ui {

namespace {

// A flexible frame's length along one axis: the offer (or, unbounded, the
// content) held between the bounds, an unset bound being the content itself.
qreal flexLength(std::optional<qreal> offer, qreal content, std::optional<qreal> lo, std::optional<qreal> hi)
{
    const qreal high = hi.value_or(content);
    // Capped by the maximum, so long content cannot lift the floor above it: content 80 with a
    // maximum of 50 gives 50.
    const qreal low = lo.value_or(std::min(content, high));
    // The minimum is applied last and so wins: content 60 with only a minimum of 100 has high 60
    // and low 100, giving 100.
    return std::max(low, std::min(high, offer.value_or(content)));
}

std::optional<qreal> clampOffer(std::optional<qreal> offer, std::optional<qreal> lo, std::optional<qreal> hi)
{
    // An unbounded offer stays unbounded even when bounds are set; they then act only on the
    // frame's own length.
    if (!offer)
        return std::nullopt;
    qreal v = *offer;
    if (hi)
        v = std::min(v, *hi);
    if (lo)
        v = std::max(v, *lo);
    return v;
}

} // namespace

QSizeF FixedFrameNode::sizeThatFits(const Proposal& p, const Environment& env) const
{
    // A named length replaces the offer even when it is larger; an unnamed one lets the parent's
    // through.
    const Proposal offer{f_.width ? f_.width : p.width, f_.height ? f_.height : p.height};
    const QSizeF c = child_.measure(offer, env);
    return {f_.width.value_or(c.width()), f_.height.value_or(c.height())};
}

void FixedFrameNode::place(const QRectF& rect, const Environment& env, DrawList& out) const
{
    const QSizeF c = child_.measure(Proposal::atMost(rect.size()), env);
    child_.node().place(alignedIn(rect, c, f_.alignment), env, out);
}

std::optional<qreal> FixedFrameNode::firstBaselineAt(QSizeF size, const Environment& env) const
{
    const QSizeF c = child_.measure(Proposal::atMost(size), env);
    return alignedBaseline(child_.node().firstBaseline(c, env), size.height(), c.height(), f_.alignment);
}

Proposal FlexFrameNode::childOffer(const Proposal& p) const
{
    return {clampOffer(p.width, f_.minWidth, f_.maxWidth), clampOffer(p.height, f_.minHeight, f_.maxHeight)};
}

QSizeF FlexFrameNode::sizeThatFits(const Proposal& p, const Environment& env) const
{
    const QSizeF c = child_.measure(childOffer(p), env);
    return {flexLength(p.width, c.width(), f_.minWidth, f_.maxWidth),
            flexLength(p.height, c.height(), f_.minHeight, f_.maxHeight)};
}

void FlexFrameNode::place(const QRectF& rect, const Environment& env, DrawList& out) const
{
    // The bounds apply here too: in a rect 200 wide with a maximum of 120, the child is offered
    // 120.
    const QSizeF c = child_.measure(childOffer(Proposal::atMost(rect.size())), env);
    child_.node().place(alignedIn(rect, c, f_.alignment), env, out);
}

std::optional<qreal> FlexFrameNode::firstBaselineAt(QSizeF size, const Environment& env) const
{
    const QSizeF c = child_.measure(childOffer(Proposal::atMost(size)), env);
    return alignedBaseline(child_.node().firstBaseline(c, env), size.height(), c.height(), f_.alignment);
}

} // namespace ui
