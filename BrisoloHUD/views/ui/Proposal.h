// The room a parent offers a child, axis by axis. Either unbounded ("what is
// your ideal length?") or at most a length ("this is what there is"): a child
// answers with the size it takes, which may be smaller (text), exactly the
// offer (shapes, spacers, flexible frames) or larger (content that cannot
// shrink). An offer may be infinite: stacks offer 0 and infinity to learn how
// far a child can shrink and grow.
//
// There is no separate "exact" kind: every view here treats an offered length
// the same whether the parent could give more or not, and a parent that
// insists simply places the child in a rect of that size.
#pragma once

#include "views/ui/Axis.h"

#include <QSizeF>

#include <limits>
#include <optional>

namespace ui {

inline constexpr qreal infinity = std::numeric_limits<qreal>::infinity();

// Lengths that differ by less than this are equal: sums of child sizes come
// back through subtraction, and a text must not elide for 1e-13 of a point.
inline constexpr qreal epsilon = 1e-6;

struct Proposal {
    std::optional<qreal> width = std::nullopt;
    std::optional<qreal> height = std::nullopt;

    static Proposal unbounded() { return {}; }
    static Proposal atMost(QSizeF s) { return {s.width(), s.height()}; }

    std::optional<qreal> along(Axis a) const { return a == Axis::Horizontal ? width : height; }

    Proposal with(Axis a, std::optional<qreal> length) const
    {
        Proposal p = *this;
        (a == Axis::Horizontal ? p.width : p.height) = length;
        return p;
    }

    // The offer left after taking `dw` by `dh` away, never below zero.
    Proposal inset(qreal dw, qreal dh) const
    {
        Proposal p = *this;
        if (p.width)
            p.width = std::max(0.0, *p.width - dw);
        if (p.height)
            p.height = std::max(0.0, *p.height - dh);
        return p;
    }

    bool operator==(const Proposal&) const = default;
};

} // namespace ui
