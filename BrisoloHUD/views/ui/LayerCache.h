// Painting a CachedOp: its content goes through an image painted once at the
// device's pixel density and copied while its key, bounds and density stay
// the same (kept in the RenderCache). A layer without a key still goes
// through an image, so a picture never depends on what was kept.
#pragma once

class QPainter;

namespace ui {

struct CachedOp;
class RenderCache;

void drawCached(QPainter& p, const CachedOp& op, RenderCache& cache);

} // namespace ui
