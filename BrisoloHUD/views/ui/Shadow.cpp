/*
 * Lays the child out into a list of its own, which the shadow op carries whole along with the
 * shadow's settings.
 */
#include "views/ui/Shadow.h"

#include "views/ui/DrawList.h"

namespace ui {

void ShadowNode::place(const QRectF& rect, const Environment& env, DrawList& out) const
{
    auto content = std::make_shared<DrawList>();
    child_.node().place(rect, env, *content);
    // Stays null when no separate caster is given.
    std::shared_ptr<DrawList> caster;
    if (s_.caster.present()) {
        caster = std::make_shared<DrawList>();
        s_.caster.node().place(rect, env, *caster);
    }
    out.add(ShadowOp{std::move(content), s_.color, s_.radius, s_.offset, s_.cacheKey, std::move(caster)});
}

} // namespace ui
