// A node that takes its one child's size and baseline as its own and only
// changes how it draws or how a stack treats it.
#pragma once

#include "views/ui/View.h"

namespace ui {

class WrapperNode : public Node {
public:
    explicit WrapperNode(View child) : child_(std::move(child)) {}

    std::optional<qreal> firstBaselineAt(QSizeF size, const Environment& env) const override
    {
        return child_.node().firstBaseline(size, env);
    }

protected:
    QSizeF sizeThatFits(const Proposal& p, const Environment& env) const override
    {
        return child_.measure(p, env);
    }

    View child_;
};

} // namespace ui
