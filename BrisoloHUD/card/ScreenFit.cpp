/*
 * Picks one area for the card, then works out the shift each axis needs on its own. The shift is
 * measured on the card but applied to the frame, so the shadow's margin may still hang over the
 * area's edge.
 */
#include "card/ScreenFit.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace brisolo {

namespace screenfit {

namespace {

qint64 overlap(const QRect& a, const QRect& b)
{
    const QRect i = a.intersected(b);
    // Widened before multiplying, so a large overlap does not overflow int.
    return i.isEmpty() ? 0 : qint64(i.width()) * i.height();
}

qint64 distance(const QRect& a, const QRect& b)
{
    const QPoint d = a.center() - b.center();
    return qint64(d.x()) * d.x() + qint64(d.y()) * d.y();
}

// How far to shift a span [start, start + length) so it lies in [lo, lo + room).
int shiftInto(int start, int length, int lo, int room)
{
    if (length > room || start < lo)
        return lo - start;
    // A span of 300 at 1700 within 0 to 1920 ends at 2000, so it shifts by -80; one already inside
    // gives 0.
    return std::min(0, lo + room - (start + length));
}

} // namespace

std::optional<QRect> areaFor(const QRect& card, const QList<QRect>& areas)
{
    const QRect* best = nullptr;
    qint64 bestOverlap = 0;
    qint64 bestDistance = std::numeric_limits<qint64>::max();
    for (const QRect& area : areas) {
        if (area.isEmpty())
            continue;
        const qint64 o = overlap(card, area);
        const qint64 d = distance(card, area);
        // Distance decides only while no area has overlapped the card; on an equal overlap the
        // earlier area stays.
        if (o > bestOverlap || (o == bestOverlap && bestOverlap == 0 && d < bestDistance)) {
            best = &area;
            bestOverlap = o;
            bestDistance = d;
        }
    }
    return best ? std::optional<QRect>(*best) : std::nullopt;
}

QRect fit(const QRect& frame, int margin, const QList<QRect>& areas)
{
    const QRect card = cardIn(frame, margin);
    const std::optional<QRect> best = areaFor(card, areas);
    if (!best)
        return frame;
    const int dx = shiftInto(card.x(), card.width(), best->x(), best->width());
    const int dy = shiftInto(card.y(), card.height(), best->y(), best->height());
    return frame.translated(dx, dy);
}

} // namespace screenfit

} // namespace brisolo
