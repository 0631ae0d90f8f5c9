#include "views/ui/ShadowPainting.h"

#include "views/ui/Blur.h"
#include "views/ui/DeviceImage.h"
#include "views/ui/DrawList.h"
#include "views/ui/RenderCache.h"

#include <QPainter>

#include <cmath>

namespace ui {

namespace {

// The shadow of `op`'s content: its coverage, blurred and tinted, in an image
// that covers `area` (points) at `dpp` device pixels per point.
QImage shadowImage(const ShadowOp& op, const QRectF& area, qreal dpp, RenderCache& cache)
{
    QImage alpha;
    {
        // Converted to a new image, the coverage gone before the blur's buffers come.
        const QImage coverage = paintedImage(op.casting(), area, dpp, &cache);
        alpha = coverage.convertToFormat(QImage::Format_Alpha8);
    }
    blurAlpha(alpha, op.radius / 2 * dpp);

    // Qt draws an alpha-only image as black, so a black shadow is kept as its
    // alpha alone: a quarter of the memory of a tinted copy in the cache.
    if (op.color.red() == 0 && op.color.green() == 0 && op.color.blue() == 0) {
        const int a = op.color.alpha();
        for (int y = 0; y < alpha.height(); ++y) {
            uchar* line = alpha.scanLine(y);
            for (int x = 0; x < alpha.width(); ++x)
                line[x] = uchar((line[x] * a + 127) / 255);
        }
        alpha.setDevicePixelRatio(dpp);
        return alpha;
    }

    QImage tinted(alpha.size(), QImage::Format_ARGB32_Premultiplied);
    tinted.fill(op.color);
    {
        QPainter q(&tinted);
        q.setCompositionMode(QPainter::CompositionMode_DestinationIn);
        q.drawImage(0, 0, alpha);
    }
    tinted.setDevicePixelRatio(dpp);
    return tinted;
}

} // namespace

void drawShadow(QPainter& p, const ShadowOp& op, RenderCache& cache)
{
    const qreal dpp = density(p);
    // Room for the blur's tails, on whole device pixels so the image lands crisply.
    const qreal spread = std::ceil(op.radius * 1.5 + 1);
    const QRectF content = op.casting().bounds();
    const QRectF wide = content.adjusted(-spread, -spread, spread, spread);
    const QRectF area = onDevicePixels(wide, dpp);

    const auto make = [&] { return ShadowImage{area, op.color, op.radius, dpp, shadowImage(op, area, dpp, cache)}; };
    const auto fits = [&](const ShadowImage& s) {
        return s.area == area && s.color == op.color && s.radius == op.radius && s.density == dpp;
    };
    const QImage image = op.cacheKey.isEmpty() ? make().image : cache.get(ShadowKey{op.cacheKey}, make, fits).image;
    drawImageAt(p, area.topLeft() + op.offset, image);
}

} // namespace ui
