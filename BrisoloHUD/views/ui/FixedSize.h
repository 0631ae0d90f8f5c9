// A view that always takes its ideal length along the chosen axes: the offer
// neither compresses, wraps nor cuts it, nor stretches it.
#pragma once

#include "views/ui/View.h"

namespace ui {

class FixedSize final : public Node {
public:
    FixedSize(View child, bool horizontal, bool vertical)
        : child_(std::move(child)), horizontal_(horizontal), vertical_(vertical) {}

    void place(const QRectF& rect, const Environment& env, DrawList& out) const override;
    std::optional<qreal> firstBaselineAt(QSizeF size, const Environment& env) const override;

protected:
    QSizeF sizeThatFits(const Proposal& p, const Environment& env) const override;

private:
    Proposal ideal(const Proposal& p) const;

    View child_;
    bool horizontal_;
    bool vertical_;
};

} // namespace ui
