/*
 * Lays children over one another in a shared rectangle. Sizing, placing and the baseline all ask
 * the children under the environment from inner, so all three see it without a stack axis.
 */
#include "views/ui/ZStack.h"

namespace ui {

View zstack(Alignment alignment, std::vector<View> children)
{
    return make<ZStack>(alignment, std::move(children));
}

ZStack::ZStack(Alignment alignment, std::vector<View> children) : alignment_(alignment)
{
    // Absent children are dropped here, since place and firstBaselineAt call node() without
    // checking.
    for (View& c : children)
        if (c.present())
            children_.push_back(std::move(c));
}

Environment ZStack::inner(Environment env) const
{
    env.stackAxis.reset(); // a spacer here is not part of a row or column
    return env;
}

QSizeF ZStack::sizeThatFits(const Proposal& p, const Environment& outer) const
{
    const Environment env = inner(outer);
    QSizeF size(0, 0);
    // Each axis grows on its own: children of 40 by 10 and 20 by 30 give 40 by 30.
    for (const View& c : children_)
        size = size.expandedTo(c.measure(p, env));
    return size;
}

void ZStack::place(const QRectF& rect, const Environment& outer, DrawList& out) const
{
    const Environment env = inner(outer);
    for (const View& c : children_) {
        const QSizeF s = c.measure(Proposal::atMost(rect.size()), env);
        c.node().place(alignedIn(rect, s, alignment_), env, out);
    }
}

std::optional<qreal> ZStack::firstBaselineAt(QSizeF size, const Environment& outer) const
{
    const Environment env = inner(outer);
    for (const View& c : children_) {
        // The same offer place makes for a rectangle of this size, so the baseline belongs to the
        // size drawn.
        const QSizeF s = c.measure(Proposal::atMost(size), env);
        if (const auto b = c.node().firstBaseline(s, env))
            return alignedBaseline(b, size.height(), s.height(), alignment_);
    }
    return std::nullopt;
}

} // namespace ui
