// Room added around a view; the offer shrinks by the same amount.
#pragma once

#include "views/ui/View.h"

namespace ui {

// The factories below fill this by position, so the field order (top, leading, bottom, trailing)
// matters to them.
struct Insets {
    qreal top = 0;
    qreal leading = 0;
    qreal bottom = 0;
    qreal trailing = 0;

    static Insets horizontal(qreal h) { return {0, h, 0, h}; }
    static Insets vertical(qreal v) { return {v, 0, v, 0}; }
    // Takes the horizontal inset first, though the fields start with the top: symmetric(8, 2)
    // gives {2, 8, 2, 8}.
    static Insets symmetric(qreal h, qreal v) { return {v, h, v, h}; }
};

class Padding final : public Node {
public:
    Padding(View child, Insets insets) : child_(std::move(child)), insets_(insets) {}

    void place(const QRectF& rect, const Environment& env, DrawList& out) const override;
    std::optional<qreal> firstBaselineAt(QSizeF size, const Environment& env) const override;

protected:
    QSizeF sizeThatFits(const Proposal& p, const Environment& env) const override;

private:
    // The child's size inside `outer`, shared by placing and the baseline so that they agree.
    QSizeF inner(QSizeF outer) const;

    View child_;
    Insets insets_;
};

} // namespace ui
