/*
 * Tries the two sides of the card first, then below and above it, and lets the menu overlap the
 * card only when none of these has room.
 */
#include "card/MenuPlace.h"

#include <algorithm>

namespace brisolo {

namespace {
constexpr int kMenuGap = 4;
}

QPoint menuBeside(const QRect& card, QPoint pointer, QSize menu, const QRect& area)
{
    const int right = card.x() + card.width() + kMenuGap;
    const int left = card.x() - kMenuGap - menu.width();
    const bool roomRight = right + menu.width() <= area.x() + area.width();
    const bool roomLeft = left >= area.x();
    const bool preferRight = card.center().x() < area.center().x();
    // For a menu taller than the area, the max keeps this bound from falling below the area's top,
    // which std::clamp does not allow.
    const int lowest = std::max(area.y(), area.y() + area.height() - menu.height());
    const int atPointer = std::clamp(pointer.y(), area.y(), lowest);
    // In an area from 0 to 1920, a card at 1500 and 300 wide puts a 200 wide menu at 1804, ending
    // at 2004: no room, so it goes left, at 1296.
    if (roomRight && (preferRight || !roomLeft))
        return {right, atPointer};
    if (roomLeft)
        return {left, atPointer};

    // A card nearly as wide as the screen: below it, or above it.
    const int rightmost = std::max(area.x(), area.x() + area.width() - menu.width());
    const int x = std::clamp(pointer.x(), area.x(), rightmost);
    const int below = card.y() + card.height() + kMenuGap;
    const int above = card.y() - kMenuGap - menu.height();
    if (below + menu.height() <= area.y() + area.height())
        return {x, below};
    if (above >= area.y())
        return {x, above};
    return {x, atPointer};
}

} // namespace brisolo
