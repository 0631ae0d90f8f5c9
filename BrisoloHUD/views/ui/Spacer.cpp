/*
 * Sizes empty room from the offer and the stack's axis, taking none across it.
 */
#include "views/ui/Spacer.h"

namespace ui {

View spacer(qreal minLength) { return make<Spacer>(minLength); }

QSizeF Spacer::sizeThatFits(const Proposal& p, const Environment& env) const
{
    const auto length = [&](Axis a) -> qreal {
        if (env.stackAxis && *env.stackAxis != a)
            return 0;
        // With a minimum of 8, an offer of 5 or none gives 8.
        return std::max(minLength_, p.along(a).value_or(0));
    };
    return {length(Axis::Horizontal), length(Axis::Vertical)};
}

} // namespace ui
