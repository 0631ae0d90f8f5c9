// Painting a ShadowOp's shadow: the coverage of what casts it, blurred,
// tinted and drawn at its offset. Blurring takes milliseconds, so the image
// is kept in a ShadowCache under the op's key when there is one.
#pragma once

class QPainter;

namespace ui {

struct ShadowOp;
class ShadowCache;

void drawShadow(QPainter& p, const ShadowOp& op, ShadowCache* cache);

} // namespace ui
