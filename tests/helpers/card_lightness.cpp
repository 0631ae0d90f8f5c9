// The card's lightness in a screenshot, for the Python desktop tests: the
// same reading the C++ ones make.
//
//   card_lightness SHOT.png X Y WIDTH HEIGHT
//
// prints the mean lightness (0–255) over the middle of the window at that
// frame; exit status 1 when the picture cannot be read.
#include "CardPixels.h"

#include <QImage>
#include <QString>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
    if (argc != 6) {
        std::fprintf(stderr, "usage: card_lightness SHOT.png X Y WIDTH HEIGHT\n");
        return 2;
    }
    const QImage shot(QString::fromLocal8Bit(argv[1]));
    if (shot.isNull())
        return 1;
    const QRect frame(std::atoi(argv[2]), std::atoi(argv[3]), std::atoi(argv[4]), std::atoi(argv[5]));
    std::printf("%d\n", cardpixels::lightness(shot, frame));
    return 0;
}
