// A view's claim on a stack's spare room (see Stack.h). Read from a stack's
// direct child only, so apply it last.
#pragma once

#include "views/ui/View.h"

namespace ui {

class Priority final : public Node {
public:
    Priority(View child, qreal priority) : child_(std::move(child)), priority_(priority) {}

    void place(const QRectF& rect, const Environment& env, DrawList& out) const override
    {
        child_.node().place(rect, env, out);
    }
    std::optional<qreal> firstBaseline(QSizeF size, const Environment& env) const override
    {
        return child_.node().firstBaseline(size, env);
    }
    qreal layoutPriority() const override { return priority_; }

protected:
    QSizeF sizeThatFits(const Proposal& p, const Environment& env) const override
    {
        return child_.measure(p, env);
    }

private:
    View child_;
    qreal priority_;
};

} // namespace ui
