/*
 * Draws a line of text in one of two ways, as glyphs for large text or as static text otherwise,
 * and each way keeps its shaped result under its own kind of key.
 */
#include "views/ui/ShapedText.h"

#include "views/ui/DrawList.h"
#include "views/ui/LargeText.h"
#include "views/ui/RenderCache.h"

#include <QFontMetricsF>
#include <QPaintDevice>
#include <QPainter>

namespace ui {

void drawShapedText(QPainter& p, const TextOp& op, RenderCache& cache)
{
    QPaintDevice& device = *p.device();
    const int dpi = device.logicalDpiY();
    // The resolution is part of both keys because the font is made for the device.
    if (drawnAsPaths(p, op.font.size)) {
        const GlyphLine glyphs = cache.get(GlyphLineKey{op.text, op.font, dpi},
                                           [&] { return shapeLine(op.text, font(op.font, device), &device); });
        drawLargeText(p, glyphs, op.baseline, op.color, cache);
        return;
    }
    const ShapedLine line = cache.get(LineKey{op.text, op.font, dpi}, [&] {
        ShapedLine made{font(op.font, device), QStaticText(op.text), 0};
        // Plain text keeps markup in the string from being interpreted.
        made.text.setTextFormat(Qt::PlainText);
        made.text.setPerformanceHint(QStaticText::AggressiveCaching);
        made.ascent = QFontMetricsF(made.font, &device).ascent();
        return made;
    });
    p.setFont(line.font);
    p.setPen(op.color);
    // Static text is placed by its top edge: baseline 30 with ascent 12 draws at 18.
    p.drawStaticText(op.baseline - QPointF(0, line.ascent), line.text);
}

} // namespace ui
