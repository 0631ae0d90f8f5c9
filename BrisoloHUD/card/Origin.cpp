/*
 * Rebuilds the window's frame from a stored corner and keeps that corner as soon as the frame
 * shares any part with a screen.
 */
#include "card/Origin.h"

namespace brisolo {

namespace origin {

QPoint defaultFor(const QRect& available)
{
    // An area of 1920 by 1040 at 0,0 gives 1470,1000.
    return {available.x() + available.width() - kDefaultLeftOfRight, available.y() + available.height() - kDefaultAboveBottom};
}

std::optional<QPoint> place(const std::optional<QPoint>& stored, const QSize& size, const QList<QRect>& screens,
                            const QRect& available)
{
    if (stored) {
        const QRect frame = frameAt(*stored, size);
        for (const QRect& s : screens)
            if (s.intersects(frame))
                return stored;
    }
    if (available.isEmpty())
        return std::nullopt;
    return defaultFor(available);
}

} // namespace origin

} // namespace brisolo
