#include "views/ui/Stack.h"

#include "views/ui/DrawList.h"
#include "views/ui/LevelFill.h"

#include <algorithm>
#include <set>

namespace ui {

namespace {

std::vector<View> present(std::vector<View> children)
{
    std::erase_if(children, [](const View& v) { return !v.present(); });
    return children;
}

Stack::Cross fromV(VAlign a)
{
    switch (a) {
    case VAlign::Top: return Stack::Cross::Start;
    case VAlign::Center: return Stack::Cross::Center;
    case VAlign::Bottom: return Stack::Cross::End;
    case VAlign::FirstBaseline: return Stack::Cross::FirstBaseline;
    }
    return Stack::Cross::Center;
}

Stack::Cross fromH(HAlign a)
{
    switch (a) {
    case HAlign::Leading: return Stack::Cross::Start;
    case HAlign::Center: return Stack::Cross::Center;
    case HAlign::Trailing: return Stack::Cross::End;
    }
    return Stack::Cross::Center;
}

qreal crossOffset(Stack::Cross a, qreal room, qreal child)
{
    switch (a) {
    case Stack::Cross::Start:
    case Stack::Cross::FirstBaseline: return 0;
    case Stack::Cross::Center: return (room - child) / 2;
    case Stack::Cross::End: return room - child;
    }
    return 0;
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
}

// Steps 2 to 5: the main length each child is offered.
std::vector<qreal> Stack::mainLengths(const Proposal& p, const Environment& env) const
{
    const std::size_t n = children_.size();
    const qreal room = std::max(0.0, *p.along(axis_) - spacing_ * qreal(n - 1));
    const auto lengthAt = [&](std::size_t i, std::optional<qreal> offer) {
        return along(axis_, children_[i].measure(p.with(axis_, offer), env));
    };

    std::vector<qreal> lengths(n);
    std::set<qreal> priorities;
    qreal total = 0;
    for (std::size_t i = 0; i < n; ++i) {
        lengths[i] = lengthAt(i, std::nullopt);
        total += lengths[i];
        priorities.insert(children_[i].node().layoutPriority());
    }

    // One priority at a time: its children's ranges and their share of `change`.
    const auto share = [&](qreal priority, qreal change, bool grow) {
        std::vector<std::size_t> members;
        std::vector<Range> ranges;
        qreal before = 0;
        for (std::size_t i = 0; i < n; ++i) {
            if (children_[i].node().layoutPriority() != priority)
                continue;
            members.push_back(i);
            before += lengths[i];
            if (grow)
                ranges.push_back({lengths[i], std::max(lengths[i], lengthAt(i, infinity))});
            else
                ranges.push_back({std::min(lengths[i], lengthAt(i, 0.0)), lengths[i]});
        }
        const std::vector<qreal> after = levelFill(ranges, grow ? before + change : before - change);
        qreal moved = 0;
        for (std::size_t m = 0; m < members.size(); ++m) {
            moved += std::abs(after[m] - lengths[members[m]]);
            lengths[members[m]] = after[m];
        }
        return change - moved;
    };

    if (total <= room + epsilon) {
        qreal extra = room - total;
        for (auto it = priorities.rbegin(); it != priorities.rend() && extra > epsilon; ++it)
            extra = share(*it, extra, true);
    } else {
        qreal shortfall = total - room;
        for (auto it = priorities.begin(); it != priorities.end() && shortfall > epsilon; ++it)
            shortfall = share(*it, shortfall, false);
    }
    return lengths;
}

Stack::Arrangement Stack::arrange(const Proposal& p, const Environment& outer) const
{
    Environment env = outer;
    env.stackAxis = axis_;
    const std::size_t n = children_.size();
    if (n == 0)
        return {QSizeF(0, 0), {}};

    // Step 6: sizes at the offered lengths.
    std::vector<qreal> offers;
    if (p.along(axis_))
        offers = mainLengths(p, env);
    std::vector<QSizeF> sizes(n);
    for (std::size_t i = 0; i < n; ++i) {
        const std::optional<qreal> offer = offers.empty() ? std::nullopt : std::optional(offers[i]);
        sizes[i] = children_[i].measure(p.with(axis_, offer), env);
    }

    // Step 7: cross offsets and thickness.
    const Axis x = cross(axis_);
    std::vector<qreal> crossAt(n, 0);
    qreal thickness = 0;
    if (alignment_ == Cross::FirstBaseline && axis_ == Axis::Horizontal) {
        std::vector<qreal> baselines(n);
        qreal lowest = 0;
        for (std::size_t i = 0; i < n; ++i) {
            baselines[i] = children_[i].node().firstBaseline(sizes[i], env).value_or(sizes[i].height());
            lowest = std::max(lowest, baselines[i]);
        }
        for (std::size_t i = 0; i < n; ++i) {
            crossAt[i] = lowest - baselines[i];
            thickness = std::max(thickness, crossAt[i] + sizes[i].height());
        }
    } else {
        for (const QSizeF& s : sizes)
            thickness = std::max(thickness, along(x, s));
        for (std::size_t i = 0; i < n; ++i)
            crossAt[i] = crossOffset(alignment_, thickness, along(x, sizes[i]));
    }

    // Step 8: positions along the main axis.
    Arrangement a;
    qreal at = 0;
    for (std::size_t i = 0; i < n; ++i) {
        a.frames.emplace_back(pointAlong(axis_, at, crossAt[i]), sizes[i]);
        at += along(axis_, sizes[i]) + (i + 1 < n ? spacing_ : 0);
    }
    a.size = sizeAlong(axis_, at, thickness);
    return a;
}

QSizeF Stack::sizeThatFits(const Proposal& p, const Environment& env) const { return arrange(p, env).size; }

void Stack::place(const QRectF& rect, const Environment& outer, DrawList& out) const
{
    Environment env = outer;
    env.stackAxis = axis_;
    const Arrangement a = arrange(Proposal::atMost(rect.size()), outer);
    const Axis x = cross(axis_);
    const qreal shift = crossOffset(alignment_, along(x, rect.size()), along(x, a.size));
    const QPointF origin = rect.topLeft() + pointAlong(axis_, 0, shift);
    for (std::size_t i = 0; i < children_.size(); ++i)
        children_[i].node().place(a.frames[i].translated(origin), env, out);
}

std::optional<qreal> Stack::firstBaseline(QSizeF size, const Environment& outer) const
{
    Environment env = outer;
    env.stackAxis = axis_;
    const Arrangement a = arrange(Proposal::atMost(size), outer);
    for (std::size_t i = 0; i < children_.size(); ++i)
        if (const auto b = children_[i].node().firstBaseline(a.frames[i].size(), env))
            return a.frames[i].top() + *b;
    return std::nullopt;
}

} // namespace ui
