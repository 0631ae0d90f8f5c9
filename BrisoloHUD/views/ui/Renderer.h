// Draws a DrawList with QPainter: the window and the snapshot image use this
// same path. Works at any device pixel ratio; the painter's transform may
// translate and scale. Each kind of op has its own painting: shadows
// (ShadowPainting), cached layers (LayerCache), text (ShapedText).
#pragma once

#include "views/ui/DrawList.h"

class QPainter;

namespace ui {

class RenderCache;

// What is painted once and copied is kept in `cache` from one drawing to the
// next; without one, only for this drawing. With `within`, only the ops that
// may paint there are drawn: for a window repainting the part of itself that
// changed.
void render(QPainter& p, const DrawList& list, RenderCache* cache = nullptr, const QRectF& within = {});

} // namespace ui
