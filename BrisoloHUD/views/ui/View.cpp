/*
 * Keeps each node's layout answers and builds the wrapping nodes behind the modifiers. measure and
 * firstBaseline look in the node's own lists first and turn to the virtual sizeThatFits and
 * firstBaselineAt on a miss. layout has the root node place itself in a rectangle and returns the
 * collected drawing.
 */
#include "views/ui/View.h"

#include "views/ui/Cached.h"
#include "views/ui/DrawList.h"
#include "views/ui/FixedSize.h"
#include "views/ui/Frame.h"
#include "views/ui/Scale.h"
#include "views/ui/Layers.h"
#include "views/ui/Padding.h"
#include "views/ui/Priority.h"
#include "views/ui/Shadow.h"

namespace ui {

QSizeF Node::measure(const Proposal& p, const Environment& env) const
{
    // The environment is part of the key, since the same proposal may get another size under
    // another one.
    for (const Answer& a : answers_)
        if (a.proposal == p && a.env == env)
            return a.size;
    const QSizeF size = sizeThatFits(p, env);
    // A stack asks each child a handful of questions; more means a new tree.
    if (answers_.size() >= 16)
        answers_.erase(answers_.begin());
    // Added after the oldest entry has gone, so the list never holds more than 16.
    answers_.push_back({p, env, size});
    return size;
}

std::optional<qreal> Node::firstBaseline(QSizeF size, const Environment& env) const
{
    for (const Baseline& b : baselines_)
        // Exactly the same size: QSizeF's == forgives small differences.
        if (b.size.width() == size.width() && b.size.height() == size.height() && b.env == env)
            return b.baseline;
    // A missing baseline is kept as well, so a node without text is not searched again for the
    // same size.
    const std::optional<qreal> baseline = firstBaselineAt(size, env);
    if (baselines_.size() >= 16)
        baselines_.erase(baselines_.begin());
    baselines_.push_back({size, env, baseline});
    return baseline;
}

std::optional<qreal> Node::firstBaselineAt(QSizeF, const Environment&) const { return std::nullopt; }

View View::padding(qreal all) const { return padding(Insets{all, all, all, all}); }

View View::padding(const Insets& insets) const
{
    // An absent view has no node to wrap, so it stays a default View and chains of modifiers need
    // no checks.
    return present() ? make<Padding>(*this, insets) : View();
}

View View::frame(const FixedFrame& f) const { return present() ? make<FixedFrameNode>(*this, f) : View(); }

View View::flexFrame(const FlexFrame& f) const { return present() ? make<FlexFrameNode>(*this, f) : View(); }

View View::background(const View& layer, Alignment a) const
{
    return present() ? make<Layers>(*this, layer, a, Layers::Behind) : View();
}

View View::overlay(const View& layer, Alignment a) const
{
    return present() ? make<Layers>(*this, layer, a, Layers::InFront) : View();
}

View View::fixedSize(bool horizontal, bool vertical) const
{
    return present() ? make<FixedSize>(*this, horizontal, vertical) : View();
}

View View::shadow(const Shadow& s) const { return present() ? make<ShadowNode>(*this, s) : View(); }

View View::cached(const QString& key) const { return present() ? make<CachedNode>(*this, key) : View(); }

View View::scaled(qreal k) const { return present() ? make<Scale>(*this, k) : View(); }

View View::layoutPriority(qreal priority) const
{
    return present() ? make<Priority>(*this, priority) : View();
}

QSizeF View::measure(const Proposal& p, const Environment& env) const
{
    // node_ is null in an absent view, which takes no room.
    return present() ? node_->measure(p, env) : QSizeF(0, 0);
}

DrawList View::layout(const QRectF& rect, const Environment& env) const
{
    DrawList out;
    if (present())
        node_->place(rect, env, out);
    return out;
}

DrawList View::layout(const Environment& env) const
{
    // Measured without bounds, then placed at the origin: content answering 120 by 40 is laid out
    // in (0, 0, 120, 40).
    return layout(QRectF(QPointF(0, 0), naturalSize(env)), env);
}

} // namespace ui
