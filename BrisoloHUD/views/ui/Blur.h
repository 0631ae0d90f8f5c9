// Gaussian-looking blur of an 8-bit alpha image: three box blurs in a row,
// each across then down, which is close to a true Gaussian at a fraction of
// its cost. Pixels outside the image count as transparent.
#pragma once

#include <QtGlobal>

class QImage;

namespace ui {

// Blurs `alpha` (Format_Alpha8) in place with standard deviation `sigma`,
// in pixels of the image.
void blurAlpha(QImage& alpha, qreal sigma);

} // namespace ui
