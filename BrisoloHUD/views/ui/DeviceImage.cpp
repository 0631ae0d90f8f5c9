#include "views/ui/DeviceImage.h"

#include "views/ui/Renderer.h"

#include <QPainter>

#include <cmath>

namespace ui {

qreal density(const QPainter& p)
{
    const QTransform& t = p.deviceTransform();
    return std::max(std::hypot(t.m11(), t.m12()), std::hypot(t.m21(), t.m22()));
}

QRectF onDevicePixels(const QRectF& r, qreal dpp)
{
    return {QPointF(std::floor(r.left() * dpp) / dpp, std::floor(r.top() * dpp) / dpp),
            QPointF(std::ceil(r.right() * dpp) / dpp, std::ceil(r.bottom() * dpp) / dpp)};
}

QImage paintedImage(const DrawList& list, const QRectF& area, qreal dpp, RenderCache* cache)
{
    const QSize pixels(int(std::ceil(area.width() * dpp)), int(std::ceil(area.height() * dpp)));
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter q(&image);
        q.scale(dpp, dpp);
        q.translate(-area.topLeft());
        render(q, list, cache);
    }
    return image;
}

void drawImageAt(QPainter& p, const QPointF& at, const QImage& image)
{
    // When the corner lands on a whole device pixel the image is blended there
    // unscaled: Qt then takes its plain blend, where the scaled path splits
    // the work across helper threads and waits for them, which costs more
    // than the blend itself on a small machine.
    const QTransform device = p.deviceTransform();
    const qreal dpp = image.devicePixelRatio();
    const QPointF d = device.map(at);
    const QPointF whole(std::round(d.x()), std::round(d.y()));
    if (device.type() > QTransform::TxScale || device.m11() != dpp || device.m22() != dpp
        || std::abs(d.x() - whole.x()) > 1e-6 || std::abs(d.y() - whole.y()) > 1e-6) {
        p.drawImage(at, image);
        return;
    }
    p.save();
    // The world transform that leaves device pixels as they are.
    p.setTransform(device.inverted() * p.worldTransform());
    // In bands low enough for Qt to blend on this thread.
    constexpr int band = 64;
    for (int y = 0; y < image.height(); y += band) {
        const int h = std::min(band, image.height() - y);
        p.drawImage(QRectF(whole + QPointF(0, y), QSizeF(image.width(), h)), image, QRectF(0, y, image.width(), h));
    }
    p.restore();
}

} // namespace ui
