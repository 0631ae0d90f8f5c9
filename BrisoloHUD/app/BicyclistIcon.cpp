/*
 * Paints a square image and wraps it as an icon, trying the emoji glyph first and a line drawing
 * second. A null image is the only signal that the emoji path gave nothing.
 */
#include "app/BicyclistIcon.h"

#include <QFont>
#include <QFontInfo>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace brisolo {

namespace {

constexpr int kSide = 64;

bool blank(const QImage& img)
{
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (qAlpha(img.pixel(x, y)) != 0)
                return false;
    return true;
}

// Empty when the emoji font is not installed or draws nothing.
QImage emojiBicyclist(int side)
{
    QFont font(QStringLiteral("Noto Color Emoji"));
    // Multiplied before dividing, so 64 gives 832 / 16 = 52 pixels and leaves a margin around the
    // glyph.
    font.setPixelSize(side * 13 / 16);
    // Qt silently substitutes another family for a missing one; QFontInfo names the font really in
    // use.
    if (QFontInfo(font).family() != QLatin1String("Noto Color Emoji"))
        return {};
    QImage img(side, side, QImage::Format_ARGB32_Premultiplied);
    // A new QImage's pixels are uninitialised, and blank() can only judge a canvas that started
    // transparent.
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.setFont(font);
    p.drawText(QRect(0, 0, side, side), Qt::AlignCenter, QString::fromUcs4(U"\U0001F6B4"));
    p.end();
    return blank(img) ? QImage() : img;
}

} // namespace

QImage drawnBicycle(int side)
{
    QImage img(side, side, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    // The coordinates below sit on a 64 by 64 grid: a side of 32 halves them, and the 4.5 pen
    // draws 2.25 wide.
    p.scale(side / 64.0, side / 64.0);
    QPen pen(QColor(0xf5, 0xa6, 0x23), 4.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QPointF(16, 44), 11, 11);
    p.drawEllipse(QPointF(48, 44), 11, 11);
    QPainterPath frame;
    frame.moveTo(16, 44);
    frame.lineTo(28, 26);
    frame.lineTo(44, 26);
    frame.lineTo(48, 44);
    frame.moveTo(16, 44);
    frame.lineTo(32, 44);
    frame.lineTo(44, 26);
    frame.moveTo(28, 26);
    frame.lineTo(32, 44);
    frame.moveTo(24, 20);
    frame.lineTo(32, 20);
    frame.moveTo(44, 26);
    frame.lineTo(41, 16);
    frame.lineTo(47, 16);
    p.drawPath(frame);
    return img;
}

QIcon bicyclistIcon()
{
    QImage img = emojiBicyclist(kSide);
    if (img.isNull())
        img = drawnBicycle(kSide);
    return QIcon(QPixmap::fromImage(img));
}

} // namespace brisolo
