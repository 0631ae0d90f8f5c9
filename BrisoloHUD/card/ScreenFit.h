// Keeping the card whole on a screen, as a window manager would for a window
// it manages. The window's frame carries a clear margin for the shadow; only
// the card inside it has to stay within a screen's available area.
#pragma once

#include <QList>
#include <QRect>

#include <optional>

namespace brisolo {

namespace screenfit {

// The card inside a window's frame, and the frame around a card: the frame
// carries a clear `margin` on every side for the shadow.
inline QRect cardIn(const QRect& frame, int margin) { return frame.adjusted(margin, margin, -margin, -margin); }
inline QRect frameAround(const QRect& card, int margin) { return card.adjusted(-margin, -margin, margin, margin); }

// The screen area a card belongs to: the one it overlaps most, or the one
// whose centre is nearest when it overlaps none. Empty areas do not count;
// nothing when none is left.
std::optional<QRect> areaFor(const QRect& card, const QList<QRect>& areas);

// `frame` moved the least so that its card (the frame less `margin` on every
// side) lies inside one of `areas`: the one the card overlaps most, or the
// nearest when it overlaps none. A card larger than the area keeps its top
// left corner inside. The frame as it is when there is no area.
QRect fit(const QRect& frame, int margin, const QList<QRect>& areas);

} // namespace screenfit

} // namespace brisolo
