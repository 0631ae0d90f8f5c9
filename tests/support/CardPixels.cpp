/*
 * Averages the lightness of the pixels in the centre of a frame, clipped to the picture.
 */
#include "CardPixels.h"

#include <QColor>

namespace cardpixels {

int lightness(const QImage& shot, const QRect& frame)
{
    // A quarter goes from each side: a 400 by 200 frame at 0,0 leaves 200 by 100 at 100,50.
    const QRect middle = frame.adjusted(frame.width() / 4, frame.height() / 4, -frame.width() / 4,
                                        -frame.height() / 4)
                             .intersected(shot.rect());
    if (middle.isEmpty())
        return 255; // nothing of the card in the picture
    qint64 sum = 0;
    for (int y = middle.top(); y <= middle.bottom(); ++y)
        for (int x = middle.left(); x <= middle.right(); ++x)
            sum += shot.pixelColor(x, y).lightness();
    return int(sum / (qint64(middle.width()) * middle.height()));
}

} // namespace cardpixels
