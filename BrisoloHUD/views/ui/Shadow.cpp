#include "views/ui/Shadow.h"

#include "views/ui/DrawList.h"

namespace ui {

void ShadowNode::place(const QRectF& rect, const Environment& env, DrawList& out) const
{
    auto content = std::make_shared<DrawList>();
    child_.node().place(rect, env, *content);
    out.ops.push_back(ShadowOp{std::move(content), s_.color, s_.radius, s_.offset, s_.cacheKey});
}

} // namespace ui
