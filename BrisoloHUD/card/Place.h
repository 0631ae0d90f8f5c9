// The rider's place for the card, kept apart from where the screens make it
// be for now. The rider chooses a place (a drag, a snap, a menu choice); a
// screen that goes away, shrinks or changes scale may push the card
// elsewhere for as long as it lasts, and that push is never the rider's.
// When the place's own screen is there, the card is at the same corner and
// distance from its edges as when it was chosen.
#pragma once

#include "state/ScreenId.h"

#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>

#include <optional>

namespace brisolo {

// One screen as a card surface's desktop has it: what names it, and the area
// the card is kept within there (logical, global).
struct Screen {
    ScreenId id;
    QRect area;
};

// The frame's bottom-left corner where the rider put it, and the screen it
// was put on (none where the platform names none).
struct RiderPlace {
    QPoint corner;
    std::optional<PlaceScreen> screen;

    bool operator==(const RiderPlace&) const = default;
};

namespace place {

// The screen among `screens` that is `id`'s, or nothing.
const Screen* find(const ScreenId& id, const QList<Screen>& screens);

// The screen a frame's card (the frame less `margin`) is on: the one it
// overlaps most, else the nearest (screenfit::areaFor). Nothing without screens.
const Screen* under(const QRect& frame, int margin, const QList<Screen>& screens);

// `frame` carried from area `from` to area `to`: its card keeps the same
// distance from the edges of the corner of `from` it is nearest, and is then
// kept whole within `to`.
QRect carried(const QRect& frame, int margin, const QRect& from, const QRect& to);
// The same, before it is kept whole within `to`.
QRect carriedAsIs(const QRect& frame, int margin, const QRect& from, const QRect& to);

// Where a card of `size` goes for the rider's place `chosen`, given the
// screens there are now: on its own screen, the same corner and distance
// from the edges, kept whole there (`pushed` when that moved it: the screen
// is smaller now); nothing when its screen is not among them.
struct OnOwnScreen {
    QRect frame;
    bool pushed = false;
    // The area its screen has now.
    QRect area;
};
std::optional<OnOwnScreen> onOwnScreen(const RiderPlace& chosen, const QSize& size, int margin,
                                 const QList<Screen>& screens);

} // namespace place

} // namespace brisolo
