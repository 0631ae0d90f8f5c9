// Large text drawn from glyphs painted once. Qt paints glyphs of 64 device
// pixels and more as paths, every time (its glyph cache stops there), and
// the HUD's big numbers are that large: a few digits that come back with
// every drawing. Each glyph is filled once per colour and position within
// a device pixel (to an eighth across), as Qt would fill its path, and
// copied from then on (kept in the RenderCache).
#pragma once

#include <QColor>
#include <QGlyphRun>
#include <QList>
#include <QPointF>

class QFont;
class QPainter;
class QPaintDevice;
class QString;

namespace ui {

class RenderCache;

// One shaped line: its glyphs, placed from the line's top-left.
struct GlyphLine {
    QList<QGlyphRun> runs;
    qreal ascent = 0;
};

GlyphLine shapeLine(const QString& text, const QFont& font, QPaintDevice* device);

// Whether Qt would draw glyphs of `pixelSize` points as paths where `p` paints.
bool drawnAsPaths(const QPainter& p, qreal pixelSize);

// Draws `line` with its baseline's left end at `baseline`.
void drawLargeText(QPainter& p, const GlyphLine& line, QPointF baseline, const QColor& color, RenderCache& cache);

} // namespace ui
