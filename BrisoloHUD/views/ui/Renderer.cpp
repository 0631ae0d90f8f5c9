#include "views/ui/Renderer.h"

#include "views/ui/Blur.h"
#include "views/ui/LargeText.h"

#include <QFontMetricsF>
#include <QHash>
#include <QPaintDevice>
#include <QPainter>
#include <QStaticText>

#include <cmath>

namespace ui {

const ShadowCache::Entry* ShadowCache::find(const QString& key) const
{
    const auto it = entries_.constFind(key);
    return it == entries_.constEnd() ? nullptr : &*it;
}

const ShadowCache::Layer* ShadowCache::findLayer(const QString& key) const
{
    const auto it = layers_.constFind(key);
    return it == layers_.constEnd() ? nullptr : &*it;
}

namespace {

// Device pixels per point where the painter draws.
qreal density(const QPainter& p)
{
    const QTransform& t = p.deviceTransform();
    return std::max(std::hypot(t.m11(), t.m12()), std::hypot(t.m21(), t.m22()));
}

// `r` grown to whole device pixels, so an image covering it lands crisply.
QRectF onDevicePixels(const QRectF& r, qreal dpp)
{
    return {QPointF(std::floor(r.left() * dpp) / dpp, std::floor(r.top() * dpp) / dpp),
            QPointF(std::ceil(r.right() * dpp) / dpp, std::ceil(r.bottom() * dpp) / dpp)};
}

// Draws `image`, made for this device's pixels, with its top-left corner at
// `at` (points). When that lands on a whole device pixel the image is blended
// there unscaled: Qt then takes its plain blend, where the scaled path splits
// the work across helper threads and waits for them, which costs more than
// the blend itself on a small machine.
void drawImageAt(QPainter& p, const QPointF& at, const QImage& image)
{
    const QTransform device = p.deviceTransform();
    const qreal dpp = image.devicePixelRatio();
    const QPointF d = device.map(at);
    const QPointF whole(std::round(d.x()), std::round(d.y()));
    if (device.type() > QTransform::TxScale || device.m11() != dpp || device.m22() != dpp
        || std::abs(d.x() - whole.x()) > 1e-6 || std::abs(d.y() - whole.y()) > 1e-6) {
        p.drawImage(at, image);
        return;
    }
    p.save();
    // The world transform that leaves device pixels as they are.
    p.setTransform(device.inverted() * p.worldTransform());
    // In bands low enough for Qt to blend on this thread.
    constexpr int band = 64;
    for (int y = 0; y < image.height(); y += band) {
        const int h = std::min(band, image.height() - y);
        p.drawImage(QRectF(whole + QPointF(0, y), QSizeF(image.width(), h)), image, QRectF(0, y, image.width(), h));
    }
    p.restore();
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
        render(q, op.casting());
    }
    QImage alpha = coverage.convertToFormat(QImage::Format_Alpha8);
    coverage = QImage(); // not needed beside the blur's buffers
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
    const QRectF content = op.casting().bounds();
    const QRectF wide = content.adjusted(-spread, -spread, spread, spread);
    const QRectF area = onDevicePixels(wide, dpp);

    QImage image;
    const ShadowCache::Entry* hit = cache && !op.cacheKey.isEmpty() ? cache->find(op.cacheKey) : nullptr;
    if (hit && hit->area == area && hit->color == op.color && hit->radius == op.radius && hit->density == dpp) {
        image = hit->image;
    } else {
        image = shadowImage(op, area, dpp);
        if (cache && !op.cacheKey.isEmpty())
            cache->store(op.cacheKey, {area, op.color, op.radius, dpp, image});
    }
    drawImageAt(p, area.topLeft() + op.offset, image);
}

// `op`'s content painted into a transparent image covering `area`.
QImage layerImage(const CachedOp& op, const QRectF& area, qreal dpp, ShadowCache* cache)
{
    const QSize pixels(int(std::ceil(area.width() * dpp)), int(std::ceil(area.height() * dpp)));
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter q(&image);
        q.scale(dpp, dpp);
        q.translate(-area.topLeft());
        render(q, *op.content, cache);
    }
    image.setDevicePixelRatio(dpp);
    return image;
}

void drawCached(QPainter& p, const CachedOp& op, ShadowCache* cache)
{
    const qreal dpp = density(p);
    const QRectF area = onDevicePixels(op.content->bounds(), dpp);
    if (area.isEmpty())
        return;
    // Without a cache the layer still goes through an image, so a picture
    // never depends on whether a cache was at hand.
    const ShadowCache::Layer* hit = cache && !op.cacheKey.isEmpty() ? cache->findLayer(op.cacheKey) : nullptr;
    QImage image;
    if (hit && hit->area == area && hit->density == dpp) {
        image = hit->image;
    } else {
        image = layerImage(op, area, dpp, cache);
        if (cache && !op.cacheKey.isEmpty())
            cache->storeLayer(op.cacheKey, {area, dpp, image});
    }
    drawImageAt(p, area.topLeft(), image);
}

// A line shaped once for one face on one kind of device, with the face's
// ascent to put its baseline where the layout wants it.
struct ShapedLine {
    QFont font;
    QStaticText text;
    qreal ascent = 0;
    std::optional<GlyphLine> glyphs; // for lines drawn as LargeText
};

struct LineKey {
    QString text;
    FontStyle font;
    int dpi = 0;
    bool operator==(const LineKey&) const = default;
};

size_t qHash(const LineKey& k, size_t seed = 0) { return qHashMulti(seed, k.text, k.font, k.dpi); }

// Shaping costs more than drawing for most of the HUD's short lines, and the
// same captions come back with every drawing, so shaped lines are kept: per
// thread, as fonts belong to the thread that made them, and forgotten
// wholesale once there are many (changing numbers keep adding lines). Draws
// exactly what drawText draws.
ShapedLine& shaped(const TextOp& op, const QPaintDevice& device)
{
    thread_local QHash<LineKey, ShapedLine> lines;
    LineKey key{op.text, op.font, device.logicalDpiY()};
    auto it = lines.find(key);
    if (it == lines.end()) {
        if (lines.size() >= 1024)
            lines.clear();
        ShapedLine line{font(op.font, device), QStaticText(op.text), 0, std::nullopt};
        line.text.setTextFormat(Qt::PlainText);
        line.text.setPerformanceHint(QStaticText::AggressiveCaching);
        line.ascent = QFontMetricsF(line.font, &device).ascent();
        it = lines.insert(std::move(key), std::move(line));
    }
    return *it;
}

struct Draw {
    QPainter& p;
    ShadowCache* cache;

    void operator()(const FillOp& op) const { p.fillPath(op.path, op.brush); }

    void operator()(const StrokeOp& op) const { p.strokePath(op.path, op.pen); }

    void operator()(const TextOp& op) const
    {
        ShapedLine& line = shaped(op, *p.device());
        if (drawnAsPaths(p, op.font.size)) {
            if (!line.glyphs)
                line.glyphs = shapeLine(op.text, line.font, p.device());
            drawLargeText(p, *line.glyphs, op.baseline, op.color);
            return;
        }
        p.setFont(line.font);
        p.setPen(op.color);
        p.drawStaticText(op.baseline - QPointF(0, line.ascent), line.text);
    }

    void operator()(const ShadowOp& op) const
    {
        if (op.color.alpha() > 0)
            drawShadow(p, op, cache);
        render(p, *op.content, cache);
    }

    void operator()(const CachedOp& op) const { drawCached(p, op, cache); }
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
