#include "views/ui/Renderer.h"

#include "views/ui/Blur.h"

#include <QPaintDevice>
#include <QPainter>

#include <cmath>

namespace ui {

const ShadowCache::Entry* ShadowCache::find(const QString& key) const
{
    const auto it = entries_.constFind(key);
    return it == entries_.constEnd() ? nullptr : &*it;
}

namespace {

// Device pixels per point where the painter draws.
qreal density(const QPainter& p)
{
    const QTransform& t = p.deviceTransform();
    return std::max(std::hypot(t.m11(), t.m12()), std::hypot(t.m21(), t.m22()));
}

// The shadow of `op`'s content: its coverage, blurred and tinted, in an image
// that covers `area` (points) at `dpp` device pixels per point.
QImage shadowImage(const ShadowOp& op, const QRectF& area, qreal dpp)
{
    const QSize pixels(int(std::ceil(area.width() * dpp)), int(std::ceil(area.height() * dpp)));
    QImage coverage(pixels, QImage::Format_ARGB32_Premultiplied);
    coverage.fill(Qt::transparent);
    {
        QPainter q(&coverage);
        q.scale(dpp, dpp);
        q.translate(-area.topLeft());
        render(q, *op.content);
    }
    QImage alpha = coverage.convertToFormat(QImage::Format_Alpha8);
    blurAlpha(alpha, op.radius / 2 * dpp);

    QImage tinted(pixels, QImage::Format_ARGB32_Premultiplied);
    tinted.fill(op.color);
    {
        QPainter q(&tinted);
        q.setCompositionMode(QPainter::CompositionMode_DestinationIn);
        q.drawImage(0, 0, alpha);
    }
    tinted.setDevicePixelRatio(dpp);
    return tinted;
}

void drawShadow(QPainter& p, const ShadowOp& op, ShadowCache* cache)
{
    const qreal dpp = density(p);
    // Room for the blur's tails, on whole device pixels so the image lands crisply.
    const qreal spread = std::ceil(op.radius * 1.5 + 1);
    const QRectF content = op.content->bounds();
    const QRectF wide = content.adjusted(-spread, -spread, spread, spread);
    const QRectF area(QPointF(std::floor(wide.left() * dpp) / dpp, std::floor(wide.top() * dpp) / dpp),
                      QPointF(std::ceil(wide.right() * dpp) / dpp, std::ceil(wide.bottom() * dpp) / dpp));

    QImage image;
    const ShadowCache::Entry* hit = cache && !op.cacheKey.isEmpty() ? cache->find(op.cacheKey) : nullptr;
    if (hit && hit->area == area && hit->color == op.color && hit->radius == op.radius && hit->density == dpp) {
        image = hit->image;
    } else {
        image = shadowImage(op, area, dpp);
        if (cache && !op.cacheKey.isEmpty())
            cache->store(op.cacheKey, {area, op.color, op.radius, dpp, image});
    }
    p.drawImage(area.topLeft() + op.offset, image);
}

struct Draw {
    QPainter& p;
    ShadowCache* cache;

    void operator()(const FillOp& op) const { p.fillPath(op.path, op.brush); }

    void operator()(const StrokeOp& op) const { p.strokePath(op.path, op.pen); }

    void operator()(const TextOp& op) const
    {
        p.setFont(font(op.font, *p.device()));
        p.setPen(op.color);
        p.drawText(op.baseline, op.text);
    }

    void operator()(const ShadowOp& op) const
    {
        if (op.color.alpha() > 0)
            drawShadow(p, op, cache);
        render(p, *op.content, cache);
    }
};

} // namespace

void render(QPainter& p, const DrawList& list, ShadowCache* cache)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    for (const DrawOp& op : list.ops)
        std::visit(Draw{p, cache}, op);
    p.restore();
}

} // namespace ui
