// Rows and columns: children one after another along the main axis with
// `spacing` between every two present ones, lined up on the cross axis.
//
// How a stack offered the main length L lays out its n present children:
//
//   1. Absent children were dropped when the stack was made, so the spacing
//      S = spacing * (n - 1) stands only between children that are there.
//   2. Unbounded L: every child is offered "ideal" along the main axis and
//      takes that; skip to step 6.
//   3. Every child is asked for its ideal main length; room = L - S.
//   4. If the ideals fit in the room, the extra is handed out by layout
//      priority, highest first. Within one priority, the children that can
//      grow (asked again with an infinite offer) are widened towards one
//      common length, each as far as its maximum allows: equal flexible
//      children end up equally long, a child already longer keeps its ideal.
//      Whatever one priority cannot use passes to the next.
//   5. If the ideals do not fit, the shortfall is taken back by priority,
//      lowest first. Within one priority, the children that can shrink (asked
//      with an offer of 0) are cut down towards one common length, the
//      longest first, none below its minimum. What cannot be taken back
//      overflows the stack.
//   6. Each child is offered its length from the steps above and takes what
//      it answers (text may come back narrower than offered).
//   7. Cross axis: every child is offered the stack's cross offer. The stack
//      is as thick as its thickest child, and each child sits at the stack's
//      leading/top edge, centre or trailing/bottom edge. With FirstBaseline
//      (rows only) children move down until their first text baselines line
//      up; a child without text counts its bottom edge as its baseline, and
//      the row is as tall as the lowest child's bottom.
//   8. Positions: children follow one another from the leading (top) edge,
//      each followed by the spacing. Placed in a larger rectangle than it
//      asked for, the stack keeps to the leading edge along the main axis
//      and aligns its block of children on the cross axis.
//
// A stack's first baseline is that of its first child that has one. Spacers
// among the children grow along the stack's axis only.
#pragma once

#include "views/ui/View.h"

namespace ui {

View hstack(VAlign alignment, qreal spacing, std::vector<View> children);
View vstack(HAlign alignment, qreal spacing, std::vector<View> children);

// Where a stack's children go when it is offered some room.
struct StackArrangement {
    QSizeF size;
    std::vector<QRectF> frames; // children's rectangles, relative to the stack
};

class Stack final : public Node {
public:
    // How children line up across the stack: at an edge or the centre, or
    // (rows only) on their first baselines.
    struct Cross {
        Edge edge = Edge::Start;
        bool firstBaseline = false;
    };

    Stack(Axis axis, Cross alignment, qreal spacing, std::vector<View> children);

    void place(const QRectF& rect, const Environment& env, DrawList& out) const override;
    std::optional<qreal> firstBaselineAt(QSizeF size, const Environment& env) const override;

protected:
    QSizeF sizeThatFits(const Proposal& p, const Environment& env) const override;

private:
    // Worked out once per offer: measuring, finding the baseline and placing
    // in the size measured all ask for the same arrangement.
    const StackArrangement& arranged(const Proposal& p, const Environment& env) const;
    StackArrangement arrange(const Proposal& p, const Environment& env) const;
    Environment inner(Environment env) const;

    struct Arrangement {
        Proposal proposal;
        Environment env;
        StackArrangement arrangement;
    };

    Axis axis_;
    Cross alignment_;
    qreal spacing_;
    std::vector<View> children_;
    mutable std::vector<Arrangement> arrangements_;
};

} // namespace ui
