// Sets the scale factor for a subtree; views inside read it from their
// Environment (1.0 where no ancestor sets it) and size themselves by it.
#pragma once

#include "views/ui/View.h"

namespace ui {

class Scale final : public Node {
public:
    Scale(View child, qreal k) : child_(std::move(child)), k_(k) {}

    void place(const QRectF& rect, const Environment& env, DrawList& out) const override
    {
        child_.node().place(rect, inner(env), out);
    }
    std::optional<qreal> firstBaselineAt(QSizeF size, const Environment& env) const override
    {
        return child_.node().firstBaseline(size, inner(env));
    }

protected:
    QSizeF sizeThatFits(const Proposal& p, const Environment& env) const override
    {
        return child_.measure(p, inner(env));
    }

private:
    Environment inner(Environment env) const
    {
        env.scale = k_;
        return env;
    }

    View child_;
    qreal k_;
};

} // namespace ui
