// Drawing a TextOp. Shaping costs more than drawing for most of the HUD's
// short lines, and the same captions come back with every drawing, so shaped
// lines are kept in the RenderCache. Draws exactly what drawText draws.
#pragma once

class QPainter;

namespace ui {

struct TextOp;
class RenderCache;

void drawShapedText(QPainter& p, const TextOp& op, RenderCache& cache);

} // namespace ui
