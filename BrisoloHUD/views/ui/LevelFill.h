// Sharing a length among several parts that each accept a range: find the
// common level t for which the parts, each held to its range, add up to the
// total. Used by stacks to hand out and take back room.
#pragma once

#include <QtGlobal>

#include <vector>

namespace ui {

struct Range {
    qreal lo = 0;
    qreal hi = 0; // may be infinite
};

// Lengths clamp(t, lo, hi) adding up to `total`; all lo when the total is
// below their sum, all hi when above theirs.
std::vector<qreal> levelFill(const std::vector<Range>& parts, qreal total);

} // namespace ui
