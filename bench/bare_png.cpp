// Baseline for the snapshot's cost: the least a Qt program does to write a
// PNG of a given pixel size offscreen.   bare_png OUT WIDTH HEIGHT
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <cstdlib>

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc < 4)
        return 2;
    QImage image(std::atoi(argv[2]), std::atoi(argv[3]), QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor(0x3a, 0x7d, 0x3a));
    QPainter p(&image);
    p.drawText(image.rect(), Qt::AlignCenter, QStringLiteral("150 W"));
    p.end();
    return image.save(QString::fromLocal8Bit(argv[1]), "PNG") ? 0 : 1;
}
