// Keeping the card whole on a screen, as a window manager would for a window
// it manages. The window's frame carries a clear margin for the shadow; only
// the card inside it has to stay within a screen's available area.
#pragma once

#include <QList>
#include <QRect>

namespace brisolo {

namespace screenfit {

// `frame` moved the least so that its card (the frame less `margin` on every
// side) lies inside one of `areas`: the one the card overlaps most, or the
// nearest when it overlaps none. A card larger than the area keeps its top
// left corner inside. The frame as it is when there is no area.
QRect fit(const QRect& frame, int margin, const QList<QRect>& areas);

} // namespace screenfit

} // namespace brisolo
