// Painting a CachedOp: its content goes through an image painted once at the
// device's pixel density and copied while its key, bounds and density stay
// the same (kept in a ShadowCache). Without a cache the layer still goes
// through an image, so a picture never depends on whether a cache was at hand.
#pragma once

class QPainter;

namespace ui {

struct CachedOp;
class ShadowCache;

void drawCached(QPainter& p, const CachedOp& op, ShadowCache* cache);

} // namespace ui
