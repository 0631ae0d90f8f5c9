/*
 * Each of three box sizes runs over every row, then every column, in place, with one scratch
 * buffer shared by all passes. A running sum keeps the cost per sample independent of the radius.
 */
#include "views/ui/Blur.h"

#include <QImage>

#include <array>
#include <cmath>
#include <vector>

namespace ui {

namespace {

// Half-widths of three boxes whose combined blur has deviation ~sigma.
std::array<int, 3> boxRadii(qreal sigma)
{
    const int n = 3;
    int lower = int(std::floor(std::sqrt(12 * sigma * sigma / n + 1)));
    // An odd width lets the box centre on a sample.
    if (lower % 2 == 0)
        --lower;
    const int upper = lower + 2;
    // How many boxes take the lower width: sigma 2 gives widths 3 and 5 and m = 2, so the radii
    // are 1, 1, 2.
    const int m = int(std::round((12 * sigma * sigma - n * lower * lower - 4 * n * lower - 3 * n) / (-4.0 * lower - 4)));
    std::array<int, 3> r{};
    for (int i = 0; i < n; ++i)
        r[i] = ((i < m ? lower : upper) - 1) / 2;
    return r;
}

// One box pass along a line of `count` samples `stride` apart.
void boxLine(uchar* line, int count, int stride, int radius, std::vector<int>& scratch)
{
    scratch.resize(count);
    // Copied first, because the line is overwritten while later windows still need its old
    // samples.
    for (int i = 0; i < count; ++i)
        scratch[i] = line[i * stride];
    const int width = 2 * radius + 1;
    int sum = 0;
    for (int i = 0; i <= radius && i < count; ++i)
        sum += scratch[i];
    for (int i = 0; i < count; ++i) {
        // Divides by the full width even near the ends, where fewer samples are summed, so edges
        // fade.
        line[i * stride] = uchar((sum + width / 2) / width);
        if (i + radius + 1 < count)
            sum += scratch[i + radius + 1];
        if (i - radius >= 0)
            sum -= scratch[i - radius];
    }
}

} // namespace

void blurAlpha(QImage& alpha, qreal sigma)
{
    Q_ASSERT_X(alpha.format() == QImage::Format_Alpha8, "ui::blurAlpha", "expects an Alpha8 image");
    if (sigma < 0.5 || alpha.isNull())
        return;
    const int w = alpha.width();
    const int h = alpha.height();
    const int stride = int(alpha.bytesPerLine());
    uchar* bits = alpha.bits();
    std::vector<int> scratch;
    for (int r : boxRadii(sigma)) {
        for (int y = 0; y < h; ++y)
            boxLine(bits + y * stride, w, 1, r, scratch);
        for (int x = 0; x < w; ++x)
            boxLine(bits + x, h, stride, r, scratch);
    }
}

} // namespace ui
