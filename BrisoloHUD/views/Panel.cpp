#include "views/Panel.h"

#include "state/Model.h"

#include <QPainter>

// Placeholder until the real layout lands: a plain card of a fixed size.
QSizeF Panel::naturalSize() const { return {324, 180}; }

QPainterPath Panel::cardShape() const
{
    QPainterPath path;
    path.addRoundedRect(QRectF(12, 12, 300, 156), 18, 18);
    return path;
}

void Panel::draw(QPainter& p, bool opaqueCard) const
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    QColor base(0x0c, 0x11, 0x1b);
    base.setAlphaF(opaqueCard ? 1.0 : float(m_.opacity()));
    p.fillPath(cardShape(), base);
    p.restore();
}
