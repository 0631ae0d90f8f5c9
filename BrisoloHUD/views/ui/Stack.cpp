#include "views/ui/Stack.h"

#include "views/ui/DrawList.h"
#include "views/ui/LevelFill.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <set>

namespace ui {

namespace {

std::vector<View> present(std::vector<View> children)
{
    std::erase_if(children, [](const View& v) { return !v.present(); });
    return children;
}

Stack::Cross fromV(VAlign a) { return {edge(a), a == VAlign::FirstBaseline}; }

Stack::Cross fromH(HAlign a) { return {edge(a), false}; }

// A stack's children as seen along its main axis under one offer.
struct MainAxis {
    const std::vector<View>& children;
    Axis axis;
    const Proposal& p;
    const Environment& env;

    // Child i's length along the axis when offered `offer` there and the
    // stack's own offer across.
    qreal lengthAt(std::size_t i, std::optional<qreal> offer) const
    {
        return along(axis, children[i].measure(p.with(axis, offer), env));
    }

    qreal priority(std::size_t i) const { return children[i].node().layoutPriority(); }
};

// Step 1: the spacing stands only between the children that are there.
qreal spacingTotal(qreal spacing, std::size_t n)
{
    Q_ASSERT_X(n > 0, "ui::spacingTotal", "a stack without children has no spacing to share out");
    return spacing * qreal(n - 1);
}

// Step 3: every child's ideal main length.
std::vector<qreal> idealLengths(const MainAxis& m)
{
    std::vector<qreal> lengths(m.children.size());
    for (std::size_t i = 0; i < lengths.size(); ++i)
        lengths[i] = m.lengthAt(i, std::nullopt);
    return lengths;
}

std::set<qreal> priorities(const MainAxis& m)
{
    std::set<qreal> out;
    for (std::size_t i = 0; i < m.children.size(); ++i)
        out.insert(m.priority(i));
    return out;
}

enum class Change { Grow, Shrink };

// Steps 4 and 5 within one priority: its children moved `change` in all
// towards one common length, each only as far as it can grow (offered
// infinity) or shrink (offered 0). Gives what is left of `change`.
qreal reshare(const MainAxis& m, std::vector<qreal>& lengths, qreal priority, qreal change, Change how)
{
    std::vector<std::size_t> members;
    std::vector<Range> ranges;
    qreal before = 0;
    for (std::size_t i = 0; i < lengths.size(); ++i) {
        if (m.priority(i) != priority)
            continue;
        members.push_back(i);
        before += lengths[i];
        if (how == Change::Grow)
            ranges.push_back({lengths[i], std::max(lengths[i], m.lengthAt(i, infinity))});
        else
            ranges.push_back({std::min(lengths[i], m.lengthAt(i, 0.0)), lengths[i]});
    }
    const std::vector<qreal> after = levelFill(ranges, how == Change::Grow ? before + change : before - change);
    Q_ASSERT_X(after.size() == members.size(), "ui::reshare", "level filling gives one length per child");
    qreal moved = 0;
    for (std::size_t k = 0; k < members.size(); ++k) {
        moved += std::abs(after[k] - lengths[members[k]]);
        lengths[members[k]] = after[k];
    }
    return change - moved;
}

// Step 4: the room left over after the ideals goes to the highest priority
// first; what one priority cannot use passes to the next.
void shareExtra(const MainAxis& m, std::vector<qreal>& lengths, qreal extra)
{
    Q_ASSERT_X(extra >= -epsilon, "ui::shareExtra", "there is extra room only when the ideals fit");
    const std::set<qreal> levels = priorities(m);
    for (auto it = levels.rbegin(); it != levels.rend() && extra > epsilon; ++it)
        extra = reshare(m, lengths, *it, extra, Change::Grow);
}

// Step 5: the room the ideals lack is taken back from the lowest priority
// first; what cannot be taken back overflows the stack.
void takeBackShortfall(const MainAxis& m, std::vector<qreal>& lengths, qreal shortfall)
{
    Q_ASSERT_X(shortfall > 0, "ui::takeBackShortfall", "there is a shortfall only when the ideals do not fit");
    const std::set<qreal> levels = priorities(m);
    for (auto it = levels.begin(); it != levels.end() && shortfall > epsilon; ++it)
        shortfall = reshare(m, lengths, *it, shortfall, Change::Shrink);
}

// Steps 3 to 5: the main length each child is offered out of `length`.
std::vector<qreal> mainLengths(const MainAxis& m, qreal length, qreal spacing)
{
    const qreal room = std::max(0.0, length - spacingTotal(spacing, m.children.size()));
    std::vector<qreal> lengths = idealLengths(m);
    const qreal total = std::accumulate(lengths.begin(), lengths.end(), 0.0);
    if (total <= room + epsilon)
        shareExtra(m, lengths, room - total);
    else
        takeBackShortfall(m, lengths, total - room);
    return lengths;
}

// Steps 2 and 6: each child's size at its main length, or at its ideal one
// when the stack's main length is unbounded.
std::vector<QSizeF> childSizes(const MainAxis& m, qreal spacing)
{
    const std::size_t n = m.children.size();
    const std::optional<qreal> length = m.p.along(m.axis);
    const std::vector<qreal> lengths = length ? mainLengths(m, *length, spacing) : std::vector<qreal>();
    std::vector<QSizeF> sizes(n);
    for (std::size_t i = 0; i < n; ++i) {
        const std::optional<qreal> offer = length ? std::optional(lengths[i]) : std::nullopt;
        sizes[i] = m.children[i].measure(m.p.with(m.axis, offer), m.env);
    }
    return sizes;
}

struct CrossPlacement {
    std::vector<qreal> offsets; // from the stack's top or leading edge
    qreal thickness = 0;
};

// Step 7, at an edge or the centre: as thick as the thickest child.
CrossPlacement alignedAcross(Axis axis, Edge e, const std::vector<QSizeF>& sizes)
{
    const Axis x = cross(axis);
    CrossPlacement c;
    for (const QSizeF& s : sizes)
        c.thickness = std::max(c.thickness, along(x, s));
    for (const QSizeF& s : sizes)
        c.offsets.push_back(offset(e, c.thickness, along(x, s)));
    return c;
}

// Step 7 on first baselines (rows only): each child moved down until its
// baseline meets the lowest one; as tall as the lowest child's bottom.
CrossPlacement onFirstBaselines(const std::vector<View>& children, const std::vector<QSizeF>& sizes,
                                const Environment& env)
{
    const std::size_t n = children.size();
    std::vector<qreal> baselines(n);
    qreal lowest = 0;
    for (std::size_t i = 0; i < n; ++i) {
        baselines[i] = children[i].node().firstBaseline(sizes[i], env).value_or(sizes[i].height());
        lowest = std::max(lowest, baselines[i]);
    }
    CrossPlacement c;
    for (std::size_t i = 0; i < n; ++i) {
        c.offsets.push_back(lowest - baselines[i]);
        c.thickness = std::max(c.thickness, c.offsets[i] + sizes[i].height());
    }
    return c;
}

// Step 8: children one after another from the leading (top) edge, each
// followed by the spacing but the last.
StackArrangement positions(Axis axis, qreal spacing, const std::vector<QSizeF>& sizes, const CrossPlacement& c)
{
    Q_ASSERT_X(c.offsets.size() == sizes.size(), "ui::positions", "every child has its place across the stack");
    const std::size_t n = sizes.size();
    StackArrangement a;
    qreal at = 0;
    for (std::size_t i = 0; i < n; ++i) {
        a.frames.emplace_back(pointAlong(axis, at, c.offsets[i]), sizes[i]);
        at += along(axis, sizes[i]) + (i + 1 < n ? spacing : 0);
    }
    a.size = sizeAlong(axis, at, c.thickness);
    return a;
}

} // namespace

View hstack(VAlign alignment, qreal spacing, std::vector<View> children)
{
    return make<Stack>(Axis::Horizontal, fromV(alignment), spacing, std::move(children));
}

View vstack(HAlign alignment, qreal spacing, std::vector<View> children)
{
    return make<Stack>(Axis::Vertical, fromH(alignment), spacing, std::move(children));
}

Stack::Stack(Axis axis, Cross alignment, qreal spacing, std::vector<View> children)
    : axis_(axis), alignment_(alignment), spacing_(spacing), children_(present(std::move(children)))
{
    Q_ASSERT_X(!alignment.firstBaseline || axis == Axis::Horizontal, "ui::Stack",
               "only rows line their children up on baselines");
}

Environment Stack::inner(Environment env) const
{
    env.stackAxis = axis_; // spacers inside grow along this axis only
    return env;
}

StackArrangement Stack::arrange(const Proposal& p, const Environment& outer) const
{
    if (children_.empty())
        return {QSizeF(0, 0), {}};
    const Environment env = inner(outer);
    const std::vector<QSizeF> sizes = childSizes(MainAxis{children_, axis_, p, env}, spacing_);
    const CrossPlacement across = alignment_.firstBaseline ? onFirstBaselines(children_, sizes, env)
                                                            : alignedAcross(axis_, alignment_.edge, sizes);
    return positions(axis_, spacing_, sizes, across);
}

const StackArrangement& Stack::arranged(const Proposal& p, const Environment& env) const
{
    for (const Arrangement& a : arrangements_)
        if (a.proposal == p && a.env == env)
            return a.arrangement;
    // Few offers per tree; past that the tree is being reused, so start over.
    if (arrangements_.size() >= 16)
        arrangements_.clear();
    arrangements_.push_back({p, env, arrange(p, env)});
    return arrangements_.back().arrangement;
}

QSizeF Stack::sizeThatFits(const Proposal& p, const Environment& env) const { return arranged(p, env).size; }

void Stack::place(const QRectF& rect, const Environment& outer, DrawList& out) const
{
    // In a larger rectangle than it asked for, the stack keeps to the leading
    // edge along its axis and aligns its block of children across.
    const StackArrangement& a = arranged(Proposal::atMost(rect.size()), outer);
    const Axis x = cross(axis_);
    const qreal shift = offset(alignment_.edge, along(x, rect.size()), along(x, a.size));
    const QPointF origin = rect.topLeft() + pointAlong(axis_, 0, shift);
    const Environment env = inner(outer);
    for (std::size_t i = 0; i < children_.size(); ++i)
        children_[i].node().place(a.frames[i].translated(origin), env, out);
}

std::optional<qreal> Stack::firstBaselineAt(QSizeF size, const Environment& outer) const
{
    const StackArrangement& a = arranged(Proposal::atMost(size), outer);
    const Environment env = inner(outer);
    for (std::size_t i = 0; i < children_.size(); ++i)
        if (const auto b = children_[i].node().firstBaseline(a.frames[i].size(), env))
            return a.frames[i].top() + *b;
    return std::nullopt;
}

} // namespace ui
