#include "shell/Snap.h"

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <optional>

namespace brisolo {

namespace snap {

namespace {

qint64 overlap(const QRect& a, const QRect& b)
{
    const QRect both = a.intersected(b);
    return both.isEmpty() ? 0 : qint64(both.width()) * both.height();
}

// How far `card` lies outside `area`, summed over both axes.
int distance(const QRect& card, const QRect& area)
{
    const int dx = std::max({0, area.left() - card.right(), card.left() - area.right()});
    const int dy = std::max({0, area.top() - card.bottom(), card.top() - area.bottom()});
    return dx + dy;
}

const QRect* areaOf(const QRect& card, const QList<QRect>& areas)
{
    const QRect* best = nullptr;
    qint64 bestOverlap = 0;
    int bestDistance = std::numeric_limits<int>::max();
    for (const QRect& a : areas) {
        const qint64 o = overlap(card, a);
        const int d = distance(card, a);
        if (o > bestOverlap || (bestOverlap == 0 && o == 0 && d < bestDistance)) {
            best = &a;
            bestOverlap = o;
            bestDistance = d;
        }
    }
    return best;
}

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
    const QRect* area = areaOf(card, areas);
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
