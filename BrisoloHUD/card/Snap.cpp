#include "card/Snap.h"

#include "card/ScreenFit.h"

#include <cstdlib>
#include <optional>

namespace brisolo {

namespace snap {

namespace {

// The new start of a span [start, start + length) inside [low, high) (high
// exclusive), or nothing when neither end is within reach.
std::optional<int> snapSpan(int start, int length, int low, int high)
{
    const int before = start - low;           // gap at the low edge
    const int after = high - (start + length); // gap at the high edge
    const bool nearLow = std::abs(before) <= kReach;
    const bool nearHigh = std::abs(after) <= kReach;
    if (nearLow && (!nearHigh || std::abs(before) <= std::abs(after)))
        return low + kGap;
    if (nearHigh)
        return high - kGap - length;
    return std::nullopt;
}

} // namespace

QRect toEdges(const QRect& card, const QList<QRect>& areas)
{
    const std::optional<QRect> area = screenfit::areaFor(card, areas);
    if (!area)
        return card;
    QRect out = card;
    if (const auto x = snapSpan(card.x(), card.width(), area->x(), area->x() + area->width()))
        out.moveLeft(*x);
    if (const auto y = snapSpan(card.y(), card.height(), area->y(), area->y() + area->height()))
        out.moveTop(*y);
    return out;
}

} // namespace snap

} // namespace brisolo
