/*
 * Places the child into a list of its own, which becomes one op under the key.
 */
#include "views/ui/Cached.h"

#include "views/ui/DrawList.h"

namespace ui {

void CachedNode::place(const QRectF& rect, const Environment& env, DrawList& out) const
{
    auto content = std::make_shared<DrawList>();
    child_.node().place(rect, env, *content);
    out.add(CachedOp{std::move(content), key_});
}

} // namespace ui
