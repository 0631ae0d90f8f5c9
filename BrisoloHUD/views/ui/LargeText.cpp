#include "views/ui/LargeText.h"

#include "views/ui/RenderCache.h"

#include <QGlyphRun>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QRawFont>
#include <QTextLayout>
#include <QTransform>

#include <cmath>

namespace ui {

namespace {

// Glyphs are placed to 1/kSteps of a device pixel across; baselines sit on
// whole device pixels, as Qt puts them for text it draws from its cache, so
// a big number and its small unit stay on one baseline.
constexpr int kSteps = 8;

// The glyph filled `shift` of a pixel right of a whole-pixel origin.
GlyphImage paint(const QRawFont& font, quint32 index, qreal scale, qreal shift, const QColor& color)
{
    QPainterPath path = QTransform::fromScale(scale, scale).map(font.pathForGlyph(index));
    path.translate(shift, 0);
    path.setFillRule(Qt::WindingFill); // a glyph's outlines may overlap
    const QRect box = path.boundingRect().toAlignedRect().adjusted(-1, -1, 1, 1);
    GlyphImage g{QImage(box.size(), QImage::Format_ARGB32_Premultiplied), box.topLeft()};
    g.image.fill(Qt::transparent);
    {
        QPainter q(&g.image);
        q.setRenderHint(QPainter::Antialiasing);
        q.translate(-box.topLeft());
        q.fillPath(path, color);
    }
    return g;
}

// A device coordinate split into a whole pixel and a step of a pixel.
std::pair<int, int> split(qreal v)
{
    const qreal steps = std::round(v * kSteps);
    const qreal whole = std::floor(steps / kSteps);
    return {int(whole), int(steps - whole * kSteps)};
}

} // namespace

GlyphLine shapeLine(const QString& text, const QFont& font, QPaintDevice* device)
{
    QTextLayout layout(text, font, device);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    layout.endLayout();
    if (!line.isValid())
        return {};
    return {layout.glyphRuns(), line.ascent()};
}

bool drawnAsPaths(const QPainter& p, qreal pixelSize)
{
    // Qt's rule: its glyph cache takes glyphs under 64 device pixels.
    return pixelSize * std::sqrt(std::abs(p.deviceTransform().determinant())) >= 64;
}

void drawLargeText(QPainter& p, const GlyphLine& line, QPointF baseline, const QColor& color, RenderCache& cache)
{
    const QPointF origin = baseline - QPointF(0, line.ascent);
    const QTransform device = p.deviceTransform();
    if (device.type() > QTransform::TxScale || device.m11() != device.m22() || device.m11() <= 0) {
        p.setPen(color);
        for (const QGlyphRun& run : line.runs)
            p.drawGlyphRun(origin, run);
        return;
    }

    const qreal scale = device.m11();
    const qreal dpr = p.device()->devicePixelRatio();
    p.save();
    p.resetTransform(); // what is left maps points to device pixels by the device's ratio
    for (const QGlyphRun& run : line.runs) {
        const QRawFont raw = run.rawFont();
        const QList<quint32> indexes = run.glyphIndexes();
        const QList<QPointF> positions = run.positions();
        for (qsizetype i = 0; i < indexes.size(); ++i) {
            const QPointF at = device.map(origin + positions[i]);
            const auto [x, step] = split(at.x());
            const int y = int(std::round(at.y()));
            const GlyphKey key{raw.familyName(), raw.styleName(), raw.pixelSize(), indexes[i],
                               scale, dpr, step, color.rgba()};
            const GlyphImage g = cache.get(key, [&] {
                GlyphImage made = paint(raw, key.index, key.scale, qreal(key.step) / kSteps, color);
                made.image.setDevicePixelRatio(key.dpr);
                return made;
            });
            p.drawImage(QPointF(x + g.offset.x(), y + g.offset.y()) / dpr, g.image);
        }
    }
    p.restore();
}

} // namespace ui
