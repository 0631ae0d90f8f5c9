/*
 * Carries a window's frame from one screen area to another by way of the card inside it: the
 * margin comes off, each axis is worked out alone, and the margin goes back on. A place the rider
 * chose finds its screen by id, a bare frame by area. No state is kept between calls.
 */
#include "card/Place.h"

#include "card/ScreenFit.h"
#include "state/Corner.h"

namespace brisolo {

namespace place {

// The result points into `screens`, so it is good only as long as the caller's list; the same
// holds for under().
const Screen* find(const ScreenId& id, const QList<Screen>& screens)
{
    for (const Screen& s : screens)
        if (s.id.sameScreen(id))
            return &s;
    return nullptr;
}

const Screen* under(const QRect& frame, int margin, const QList<Screen>& screens)
{
    QList<QRect> areas;
    for (const Screen& s : screens)
        areas << s.area;
    const std::optional<QRect> area = screenfit::areaFor(screenfit::cardIn(frame, margin), areas);
    if (!area)
        return nullptr;
    for (const Screen& s : screens)
        if (s.area == *area)
            return &s;
    return nullptr;
}

namespace {

// Where a span [start, start + length) of `from` goes in `to`: as far from
// `to`'s start or end as it was from `from`'s, whichever its middle is nearer.
int carriedSpan(int start, int length, int fromStart, int fromLength, int toStart, int toLength)
{
    // A card 300 wide at 1500 on a screen 1920 wide: 2 * 1500 + 300 = 3300 is over 1920, so its
    // gap of 120 to the far edge is kept, and on a screen 1280 wide it starts at 1280 - 120 - 300
    // = 860. A tie goes by the start.
    if (2 * (start - fromStart) + length <= fromLength)
        return toStart + (start - fromStart);
    const int fromEnd = fromStart + fromLength - (start + length);
    return toStart + toLength - fromEnd - length;
}

} // namespace

QRect carriedAsIs(const QRect& frame, int margin, const QRect& from, const QRect& to)
{
    const QRect card = screenfit::cardIn(frame, margin);
    const QPoint at(carriedSpan(card.x(), card.width(), from.x(), from.width(), to.x(), to.width()),
                    carriedSpan(card.y(), card.height(), from.y(), from.height(), to.y(), to.height()));
    return screenfit::frameAround(QRect(at, card.size()), margin);
}

QRect carried(const QRect& frame, int margin, const QRect& from, const QRect& to)
{
    return screenfit::fit(carriedAsIs(frame, margin, from, to), margin, {to});
}

std::optional<OnOwnScreen> onOwnScreen(const RiderPlace& chosen, const QSize& size, int margin,
                                       const QList<Screen>& screens)
{
    if (!chosen.screen)
        return std::nullopt;
    const Screen* own = find(chosen.screen->id, screens);
    if (!own)
        return std::nullopt;
    // Measured against the area stored with the choice, so this may reach outside the screen as it
    // is now; differing from the fitted frame is what makes it `pushed`.
    const QRect asIs = carriedAsIs(origin::frameAt(chosen.corner, size), margin, chosen.screen->area, own->area);
    const QRect whole = screenfit::fit(asIs, margin, {own->area});
    return OnOwnScreen{whole, whole != asIs, own->area};
}

} // namespace place

} // namespace brisolo
