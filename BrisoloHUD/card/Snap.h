// Where a dragged card lands: dropped near a screen's edge, it goes to a
// fixed distance from that edge, so placing it by hand ends exactly where the
// rider meant rather than a few pixels off.
#pragma once

#include <QList>
#include <QRect>

namespace brisolo {

namespace snap {

// A card edge at most this far from an available area's edge snaps...
inline constexpr int kReach = 24;
// ...to exactly this far from it.
inline constexpr int kGap = 16;

// `card` snapped within its area (screenfit::areaFor): each of its edges within kReach of that area's matching
// edge moves to kGap from it, both at a corner; where both edges of one axis
// are near, the nearer one wins. Elsewhere, or without areas, `card` as it is.
QRect toEdges(const QRect& card, const QList<QRect>& areas);

} // namespace snap

} // namespace brisolo
