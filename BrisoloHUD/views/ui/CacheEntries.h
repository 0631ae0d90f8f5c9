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

// The key of a kind of entry whose values of type V are found by `id` alone:
// the caller's name for a shadow or a layer, a line of text on devices of one
// DPI. Two kinds with the same id are still two types, each with its index.
template <typename Id, typename V>
struct KeyOf {
    Id id;
    using Value = V;
    bool operator==(const KeyOf&) const = default;
};

// A line of text in one face, on devices of one DPI.
struct LineOnDevice {
    QString text;
    FontStyle font;
    int dpi = 0;
    bool operator==(const LineOnDevice&) const = default;
};

// A blurred shadow (ShadowOp), for the area it covers before its offset.
struct ShadowImage {
    QRectF area;
    QColor color;
    qreal radius = 0;
    qreal density = 0;
    QImage image;
};

using ShadowKey = KeyOf<QString, ShadowImage>;

// A painted layer (CachedOp), for the area it covers.
struct LayerImage {
    QRectF area;
    qreal density = 0;
    QImage image;
};

using LayerKey = KeyOf<QString, LayerImage>;

// A line shaped once for one face on devices of one DPI, with the face's
// ascent to put its baseline where the layout wants it.
struct ShapedLine {
    QFont font;
    QStaticText text;
    qreal ascent = 0;
};

using LineKey = KeyOf<LineOnDevice, ShapedLine>;
// The same line as glyphs, for lines drawn as LargeText.
using GlyphLineKey = KeyOf<LineOnDevice, GlyphLine>;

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
inline size_t qHash(const LineOnDevice& l, size_t seed = 0) { return qHashMulti(seed, l.text, l.font, l.dpi); }
template <typename Id, typename V>
size_t qHash(const KeyOf<Id, V>& k, size_t seed = 0)
{
    return qHash(k.id, seed);
}
inline size_t qHash(const GlyphKey& k, size_t seed = 0)
{
    return qHashMulti(seed, k.family, k.style, k.pixelSize, k.index, k.scale, k.dpr, k.step, k.color);
}
inline size_t qHash(const WidthKey& k, size_t seed = 0) { return qHashMulti(seed, k.text, k.font); }
inline size_t qHash(const MetricsKey& k, size_t seed = 0) { return qHash(k.font, seed); }

// Bytes an entry's key and value take beyond the cache's own bookkeeping:
// their text, the pixels, and for shaped text an estimate of Qt's glyph and
// position arrays.
qsizetype bytesOf(const QString& name);
qsizetype bytesOf(const LineOnDevice& line);
template <typename Id, typename V>
qsizetype bytesOf(const KeyOf<Id, V>& k)
{
    return bytesOf(k.id);
}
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
