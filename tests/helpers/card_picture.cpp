// The card as the toolkit draws it for one ride update, at a given device
// pixel ratio, over a solid colour: what a compositor's screenshot of the
// native card over a window of that colour must show, pixel for pixel.
//
//   card_picture UPDATE.json RATIO RRGGBB OUT.png
//   card_picture --margin      the clear margin around the card, for its shadow
//
// The picture is the card's buffer size at that ratio (its logical size
// rounded up, in the layer surface's pixels), the card's logical size goes to
// standard output as "W H".
#include "feed/RideState.h"
#include "state/CardSettings.h"
#include "views/Panel.h"
#include "views/ui/Renderer.h"
#include "wayland/Pixels.h"

#include <QColor>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <cmath>
#include <cstdio>

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc == 2 && QByteArrayView(argv[1]) == "--margin") {
        std::printf("%d\n", int(brisolo::Panel::kMargin));
        return 0;
    }
    if (argc != 5) {
        std::fprintf(stderr, "usage: card_picture UPDATE.json RATIO RRGGBB OUT.png\n");
        return 2;
    }
    QFile file(QString::fromLocal8Bit(argv[1]));
    if (!file.open(QIODevice::ReadOnly))
        return 1;
    const auto state = brisolo::RideState::decode(file.readAll());
    const double ratio = std::atof(argv[2]);
    if (!state || !(ratio > 0))
        return 1;

    // The settings a fresh HUD has.
    const brisolo::PanelLayout panel = brisolo::Panel::layOut(*state, brisolo::CardSettings{});
    const QSizeF natural = panel.size;
    const QSize logical(int(std::ceil(natural.width())), int(std::ceil(natural.height())));
    QImage image(wayland::bufferPixels(logical, ratio), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(QColor(QLatin1Char('#') + QLatin1String(argv[3])));
    QPainter p(&image);
    ui::render(p, panel.drawing);
    p.end();
    if (!image.save(QString::fromLocal8Bit(argv[4]), "PNG"))
        return 1;
    std::printf("%d %d\n", logical.width(), logical.height());
    return 0;
}
