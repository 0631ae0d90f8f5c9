#include "views/ui/LayerCache.h"

#include "views/ui/DeviceImage.h"
#include "views/ui/DrawList.h"
#include "views/ui/ShadowCache.h"

namespace ui {

void drawCached(QPainter& p, const CachedOp& op, ShadowCache* cache)
{
    const qreal dpp = density(p);
    const QRectF area = onDevicePixels(op.content->bounds(), dpp);
    if (area.isEmpty())
        return;
    const ShadowCache::Layer* hit = cache && !op.cacheKey.isEmpty() ? cache->findLayer(op.cacheKey) : nullptr;
    QImage image;
    if (hit && hit->area == area && hit->density == dpp) {
        image = hit->image;
    } else {
        image = paintedImage(*op.content, area, dpp, cache);
        image.setDevicePixelRatio(dpp);
        if (cache && !op.cacheKey.isEmpty())
            cache->storeLayer(op.cacheKey, {area, dpp, image});
    }
    drawImageAt(p, area.topLeft(), image);
}

} // namespace ui
