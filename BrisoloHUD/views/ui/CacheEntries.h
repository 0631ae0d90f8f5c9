// What the RenderCache holds, one key type per kind of entry, each naming
// the type of its value. Everything a value depends on is in its key, except
// for shadows and layers: their key is the caller's name for them, and the
// value carries the geometry it was made for, so a card that changes size
// replaces its old image instead of keeping it beside the new one.
#pragma once

#include "views/ui/Font.h"
#include "views/ui/LargeText.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPoint>
#include <QRectF>
#include <QStaticText>
#include <QString>

namespace ui {

// A blurred shadow (ShadowOp), for the area it covers before its offset.
struct ShadowImage {
    QRectF area;
    QColor color;
    qreal radius = 0;
    qreal density = 0;
    QImage image;
};

struct ShadowKey {
    QString name;
    using Value = ShadowImage;
    bool operator==(const ShadowKey&) const = default;
};

// A painted layer (CachedOp), for the area it covers.
struct LayerImage {
    QRectF area;
    qreal density = 0;
    QImage image;
};

struct LayerKey {
    QString name;
    using Value = LayerImage;
    bool operator==(const LayerKey&) const = default;
};

// A line shaped once for one face on devices of one DPI, with the face's
// ascent to put its baseline where the layout wants it.
struct ShapedLine {
    QFont font;
    QStaticText text;
    qreal ascent = 0;
};

struct LineKey {
    QString text;
    FontStyle font;
    int dpi = 0;
    using Value = ShapedLine;
    bool operator==(const LineKey&) const = default;
};

// The same line as glyphs, for lines drawn as LargeText.
struct GlyphLineKey {
    QString text;
    FontStyle font;
    int dpi = 0;
    using Value = GlyphLine;
    bool operator==(const GlyphLineKey&) const = default;
};

// One large glyph filled in one colour, `step` eighths of a device pixel
// right of a whole pixel.
struct GlyphImage {
    QImage image;  // device pixels
    QPoint offset; // of the image's top-left from the glyph's whole-pixel origin
};

struct GlyphKey {
    QString family;
    QString style;
    qreal pixelSize = 0;
    quint32 index = 0;
    qreal scale = 0; // device pixels per point
    qreal dpr = 0;   // of the device
    int step = 0;
    QRgb color = 0;
    using Value = GlyphImage;
    bool operator==(const GlyphKey&) const = default;
};

// A line's advance, as layout measures it.
struct WidthKey {
    QString text;
    FontStyle font;
    using Value = qreal;
    bool operator==(const WidthKey&) const = default;
};

struct LineMetrics {
    qreal ascent = 0;
    qreal descent = 0;
};

struct MetricsKey {
    FontStyle font;
    using Value = LineMetrics;
    bool operator==(const MetricsKey&) const = default;
};

// Inline: layout looks widths up a few hundred times per panel.
inline size_t qHash(const ShadowKey& k, size_t seed = 0) { return qHash(k.name, seed); }
inline size_t qHash(const LayerKey& k, size_t seed = 0) { return qHash(k.name, seed); }
inline size_t qHash(const LineKey& k, size_t seed = 0) { return qHashMulti(seed, k.text, k.font, k.dpi); }
inline size_t qHash(const GlyphLineKey& k, size_t seed = 0) { return qHashMulti(seed, k.text, k.font, k.dpi); }
inline size_t qHash(const GlyphKey& k, size_t seed = 0)
{
    return qHashMulti(seed, k.family, k.style, k.pixelSize, k.index, k.scale, k.dpr, k.step, k.color);
}
inline size_t qHash(const WidthKey& k, size_t seed = 0) { return qHashMulti(seed, k.text, k.font); }
inline size_t qHash(const MetricsKey& k, size_t seed = 0) { return qHash(k.font, seed); }

// Bytes an entry's key and value take beyond the cache's own bookkeeping:
// their text, the pixels, and for shaped text an estimate of Qt's glyph and
// position arrays.
qsizetype bytesOf(const ShadowKey& k);
qsizetype bytesOf(const LayerKey& k);
qsizetype bytesOf(const LineKey& k);
qsizetype bytesOf(const GlyphLineKey& k);
qsizetype bytesOf(const GlyphKey& k);
qsizetype bytesOf(const WidthKey& k);
qsizetype bytesOf(const MetricsKey& k);
qsizetype bytesOf(const ShadowImage& v);
qsizetype bytesOf(const LayerImage& v);
qsizetype bytesOf(const ShapedLine& v);
qsizetype bytesOf(const GlyphLine& v);
qsizetype bytesOf(const GlyphImage& v);
qsizetype bytesOf(qreal);
qsizetype bytesOf(const LineMetrics&);

} // namespace ui
