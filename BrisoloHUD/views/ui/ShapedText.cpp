#include "views/ui/ShapedText.h"

#include "views/ui/DrawList.h"
#include "views/ui/LargeText.h"

#include <QFontMetricsF>
#include <QHash>
#include <QPaintDevice>
#include <QPainter>
#include <QStaticText>

#include <optional>

namespace ui {

namespace {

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

} // namespace

void drawShapedText(QPainter& p, const TextOp& op)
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

} // namespace ui
