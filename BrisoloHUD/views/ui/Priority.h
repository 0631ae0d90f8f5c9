// A view's claim on a stack's spare room (see Stack.h). Read from a stack's
// direct child only, so apply it last.
#pragma once

#include "views/ui/View.h"
#include "views/ui/Wrapper.h"

namespace ui {

class Priority final : public WrapperNode {
public:
    Priority(View child, qreal priority) : WrapperNode(std::move(child)), priority_(priority) {}

    void place(const QRectF& rect, const Environment& env, DrawList& out) const override
    {
        child_.node().place(rect, env, out);
    }
    qreal layoutPriority() const override { return priority_; }

private:
    qreal priority_;
};

} // namespace ui
