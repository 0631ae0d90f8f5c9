// Reading the card off a screenshot.
#pragma once

#include <QImage>
#include <QRect>

namespace cardpixels {

// The card's mean lightness over the middle of its window's `frame` in a
// screenshot of the root: dark where the card is on top, whatever the numbers
// say; light where a white window covers it. Only what lies in the picture
// counts; 255 when none of it does.
int lightness(const QImage& shot, const QRect& frame);

} // namespace cardpixels
