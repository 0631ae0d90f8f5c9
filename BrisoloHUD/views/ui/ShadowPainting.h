// Painting a ShadowOp's shadow: the coverage of what casts it, blurred,
// tinted and drawn at its offset. Blurring takes milliseconds, so the image
// is kept in the RenderCache under the op's key when there is one.
#pragma once

class QPainter;

namespace ui {

struct ShadowOp;
class RenderCache;

void drawShadow(QPainter& p, const ShadowOp& op, RenderCache& cache);

} // namespace ui
