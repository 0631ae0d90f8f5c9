// Baseline for the snapshot's cost: the least a Qt program does to write a
// PNG of a card like the HUD's, offscreen: a rounded translucent card with a
// blurred shadow over a backdrop, a few lines of text, at the given pixel size.
//   bare_png OUT WIDTH HEIGHT
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QLinearGradient>
#include <QPainterPath>

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace {

// One horizontal box-blur pass over the alpha of every row; run three times
// with a transpose in between it approximates a gaussian, as most blurs do.
void boxRows(QImage& alpha, int radius)
{
    const int w = alpha.width();
    std::vector<uchar> row(static_cast<size_t>(w));
    for (int y = 0; y < alpha.height(); ++y) {
        uchar* line = alpha.scanLine(y);
        std::copy(line, line + w, row.begin());
        int sum = 0;
        for (int x = -radius; x <= radius; ++x)
            sum += row[size_t(std::clamp(x, 0, w - 1))];
        for (int x = 0; x < w; ++x) {
            line[x] = uchar(sum / (2 * radius + 1));
            sum += row[size_t(std::min(x + radius + 1, w - 1))] - row[size_t(std::max(x - radius, 0))];
        }
    }
}

QImage blurred(QImage alpha, int radius)
{
    for (int pass = 0; pass < 3; ++pass) {
        boxRows(alpha, radius);
        alpha = alpha.transformed(QTransform(0, 1, 1, 0, 0, 0));
        boxRows(alpha, radius);
        alpha = alpha.transformed(QTransform(0, 1, 1, 0, 0, 0));
    }
    return alpha;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc < 4)
        return 2;
    const int w = std::atoi(argv[2]);
    const int h = std::atoi(argv[3]);
    const qreal margin = 24;
    QPainterPath card;
    card.addRoundedRect(QRectF(margin, margin, w - 2 * margin, h - 2 * margin), 28, 28);

    QImage shadow(w, h, QImage::Format_Alpha8);
    shadow.fill(0);
    {
        QPainter p(&shadow);
        p.setRenderHint(QPainter::Antialiasing);
        p.fillPath(card.translated(0, 6), QColor(0, 0, 0, 110));
    }
    shadow = blurred(shadow, 8);

    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient backdrop(0, 0, 0, h);
    backdrop.setColorAt(0, QColor(0x3a, 0x7d, 0x3a));
    backdrop.setColorAt(1, QColor(0x2a, 0x6d, 0x2a));
    p.fillRect(image.rect(), backdrop);
    p.drawImage(0, 0, shadow);
    p.fillPath(card, QColor(20, 22, 26, 215));
    p.setPen(Qt::white);
    QFont big = p.font();
    big.setPixelSize(h / 8);
    big.setBold(true);
    p.setFont(big);
    p.drawText(QRectF(margin * 2, margin * 2, w, h / 4.0), QStringLiteral("232 W   128   88"));
    QFont small = big;
    small.setPixelSize(h / 18);
    small.setBold(false);
    p.setFont(small);
    for (int i = 0; i < 4; ++i)
        p.drawText(QPointF(margin * 2, h / 2.0 + i * h / 10.0), QStringLiteral("TIME 24:37   SPEED 31.4 km/h   DISTANCE 12.80 km"));
    p.end();
    return image.save(QString::fromLocal8Bit(argv[1]), "PNG") ? 0 : 1;
}
