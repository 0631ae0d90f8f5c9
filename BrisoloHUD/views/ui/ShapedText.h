// Drawing a TextOp. Shaping costs more than drawing for most of the HUD's
// short lines, and the same captions come back with every drawing, so shaped
// lines are kept: per thread, as fonts belong to the thread that made them,
// and forgotten wholesale once there are many (changing numbers keep adding
// lines). Draws exactly what drawText draws.
#pragma once

class QPainter;

namespace ui {

struct TextOp;

void drawShapedText(QPainter& p, const TextOp& op);

} // namespace ui
