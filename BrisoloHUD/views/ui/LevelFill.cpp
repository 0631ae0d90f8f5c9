#include "views/ui/LevelFill.h"

#include <algorithm>
#include <cmath>

namespace ui {

namespace {

qreal sumAt(const std::vector<Range>& parts, qreal t)
{
    qreal s = 0;
    for (const Range& r : parts)
        s += std::clamp(t, r.lo, std::max(r.lo, r.hi));
    return s;
}

} // namespace

std::vector<qreal> levelFill(const std::vector<Range>& parts, qreal total)
{
    // The sum grows piecewise linearly with t; its bends are the finite bounds.
    std::vector<qreal> bends;
    for (const Range& r : parts) {
        bends.push_back(r.lo);
        if (std::isfinite(r.hi))
            bends.push_back(r.hi);
    }
    std::sort(bends.begin(), bends.end());

    qreal t = bends.empty() ? 0 : bends.front();
    if (sumAt(parts, t) < total) {
        // Walk to the segment that reaches the total, then solve it exactly.
        std::size_t i = 0;
        while (i + 1 < bends.size() && sumAt(parts, bends[i + 1]) < total)
            ++i;
        const qreal from = bends[i];
        int growing = 0;
        for (const Range& r : parts)
            growing += r.lo <= from && r.hi > from;
        if (growing > 0) {
            t = from + (total - sumAt(parts, from)) / growing;
            if (i + 1 < bends.size())
                t = std::min(t, bends[i + 1]);
        } else {
            t = from; // every part is at its top
        }
    }

    std::vector<qreal> out;
    out.reserve(parts.size());
    for (const Range& r : parts)
        out.push_back(std::clamp(t, r.lo, std::max(r.lo, r.hi)));
    return out;
}

} // namespace ui
