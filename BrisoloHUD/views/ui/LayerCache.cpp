/*
 * Snaps a layer's bounds to device pixels, then draws its content there from an image, either kept
 * or newly painted.
 */
#include "views/ui/LayerCache.h"

#include "views/ui/DeviceImage.h"
#include "views/ui/DrawList.h"
#include "views/ui/RenderCache.h"

namespace ui {

void drawCached(QPainter& p, const CachedOp& op, RenderCache& cache)
{
    const qreal dpp = density(p);
    const QRectF area = onDevicePixels(op.content->bounds(), dpp);
    if (area.isEmpty())
        return;
    const auto make = [&] {
        QImage image = paintedImage(*op.content, area, dpp, &cache);
        image.setDevicePixelRatio(dpp);
        return LayerImage{area, dpp, image};
    };
    // The key holds neither area nor density, so a kept image counts only when both still match.
    const auto fits = [&](const LayerImage& l) { return l.area == area && l.density == dpp; };
    const QImage image = op.cacheKey.isEmpty() ? make().image : cache.get(LayerKey{op.cacheKey}, make, fits).image;
    drawImageAt(p, area.topLeft(), image);
}

} // namespace ui
