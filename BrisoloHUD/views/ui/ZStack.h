// Layers drawn back to front, first child at the back. Every child is offered
// the same room; the stack is as large as its largest child along each axis,
// and the children are aligned inside it.
#pragma once

#include "views/ui/View.h"

namespace ui {

View zstack(Alignment alignment, std::vector<View> children);

class ZStack final : public Node {
public:
    ZStack(Alignment alignment, std::vector<View> children);

    void place(const QRectF& rect, const Environment& env, DrawList& out) const override;
    std::optional<qreal> firstBaselineAt(QSizeF size, const Environment& env) const override;

protected:
    QSizeF sizeThatFits(const Proposal& p, const Environment& env) const override;

private:
    Environment inner(Environment env) const;

    Alignment alignment_;
    std::vector<View> children_;
};

} // namespace ui
