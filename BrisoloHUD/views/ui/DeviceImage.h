// Images made for the device's own pixels, for what the renderer paints once
// and copies from then on (shadows, cached layers).
#pragma once

#include <QImage>
#include <QPointF>
#include <QRectF>

class QPainter;

namespace ui {

struct DrawList;
class RenderCache;

// Device pixels per point where the painter draws.
qreal density(const QPainter& p);

// `r` grown to whole device pixels, so an image covering it lands crisply.
QRectF onDevicePixels(const QRectF& r, qreal dpp);

// `list` painted into a transparent image that covers `area` (points) at
// `dpp` device pixels per point. The image's own pixel ratio is left at 1.
QImage paintedImage(const DrawList& list, const QRectF& area, qreal dpp, RenderCache* cache = nullptr);

// Draws `image`, made for this device's pixels, with its top-left corner at
// `at` (points).
void drawImageAt(QPainter& p, const QPointF& at, const QImage& image);

} // namespace ui
