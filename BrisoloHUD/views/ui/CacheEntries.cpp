#include "views/ui/CacheEntries.h"

namespace ui {

namespace {

qsizetype textBytes(const QString& s) { return s.size() * qsizetype(sizeof(QChar)); }

qsizetype imageBytes(const QImage& image) { return image.sizeInBytes(); }

} // namespace

qsizetype bytesOf(const QString& name) { return textBytes(name); }
qsizetype bytesOf(const LineOnDevice& line) { return textBytes(line.text); }
qsizetype bytesOf(const GlyphKey& k) { return textBytes(k.family) + textBytes(k.style); }
qsizetype bytesOf(const WidthKey& k) { return textBytes(k.text); }
qsizetype bytesOf(const MetricsKey&) { return 0; }

qsizetype bytesOf(const ShadowImage& v) { return imageBytes(v.image); }
qsizetype bytesOf(const LayerImage& v) { return imageBytes(v.image); }

// Qt keeps a shaped line's glyph indexes and positions (about 24 bytes a
// glyph, a glyph or so a character) and a few hundred bytes around them.
qsizetype bytesOf(const ShapedLine& v) { return 512 + 24 * v.text.text().size(); }

qsizetype bytesOf(const GlyphLine& v)
{
    qsizetype glyphs = 0;
    for (const QGlyphRun& run : v.runs)
        glyphs += run.glyphIndexes().size();
    return 256 * v.runs.size() + 24 * glyphs;
}

qsizetype bytesOf(const GlyphImage& v) { return imageBytes(v.image); }
qsizetype bytesOf(qreal) { return sizeof(qreal); }
qsizetype bytesOf(const LineMetrics&) { return sizeof(LineMetrics); }

} // namespace ui
