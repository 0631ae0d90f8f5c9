// Empty room that grows along its stack's axis to take what the other
// children leave, never shorter than `minLength`. Outside a stack it grows
// both ways. It draws nothing.
#pragma once

#include "views/ui/View.h"

namespace ui {

View spacer(qreal minLength = 0);

class Spacer final : public Node {
public:
    explicit Spacer(qreal minLength) : minLength_(minLength) {}

    void place(const QRectF&, const Environment&, DrawList&) const override {}

protected:
    QSizeF sizeThatFits(const Proposal& p, const Environment& env) const override;

private:
    qreal minLength_;
};

} // namespace ui
