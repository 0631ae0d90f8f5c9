// brisolo-icons: draws the program's icon, the bicyclist emoji U+1F6B4 from
// the Noto Color Emoji font, into hicolor PNGs at build time, so the icon
// matches the tray's and no picture has to be kept in the source tree.
//
//   brisolo-icons OUTDIR SIZE...   writes OUTDIR/SIZExSIZE/apps/brisolo-hud.png
#include <QDir>
#include <QFont>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <cstdio>

namespace {

const char32_t bicyclist = 0x1F6B4;
const QString family = QStringLiteral("Noto Color Emoji");

int fail(const QString& why)
{
    std::fprintf(stderr, "brisolo-icons: %s\n", qPrintable(why));
    return 1;
}

// The glyph drawn large, cropped to its ink and centred on a square canvas.
QImage drawGlyph()
{
    QFont font(family);
    font.setPixelSize(400);
    QImage big(600, 600, QImage::Format_ARGB32_Premultiplied);
    big.fill(Qt::transparent);
    {
        QPainter p(&big);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.setFont(font);
        p.drawText(big.rect(), Qt::AlignCenter, QString::fromUcs4(&bicyclist, 1));
    }
    QRect ink;
    for (int y = 0; y < big.height(); ++y)
        for (int x = 0; x < big.width(); ++x)
            if (qAlpha(big.pixel(x, y)) > 8)
                ink |= QRect(x, y, 1, 1);
    if (ink.isEmpty())
        return {};
    const int side = std::max(ink.width(), ink.height());
    QImage square(side, side, QImage::Format_ARGB32_Premultiplied);
    square.fill(Qt::transparent);
    QPainter(&square).drawImage(QPoint((side - ink.width()) / 2, (side - ink.height()) / 2), big, ink);
    return square;
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 3)
        return fail(QStringLiteral("usage: brisolo-icons OUTDIR SIZE..."));

    QFont probe(family);
    if (QFontInfo(probe).family() != family || !QFontMetricsF(probe).inFontUcs4(bicyclist))
        return fail(QStringLiteral("the font \"%1\" is missing; install fonts-noto-color-emoji (scripts/setup.sh does).")
                        .arg(family));
    const QImage glyph = drawGlyph();
    if (glyph.isNull())
        return fail(QStringLiteral("the bicyclist came out empty"));

    for (int i = 2; i < args.size(); ++i) {
        bool ok = false;
        const int size = args[i].toInt(&ok);
        if (!ok || size < 8 || size > 1024)
            return fail(QStringLiteral("size '%1' is not a number from 8 to 1024").arg(args[i]));
        // A hair of margin keeps the wheels off the edge at small sizes.
        const int inner = size - std::max(1, size / 16) * 2;
        QImage icon(size, size, QImage::Format_ARGB32);
        icon.fill(Qt::transparent);
        {
            QPainter p(&icon);
            const QImage scaled = glyph.scaled(inner, inner, Qt::KeepAspectRatio, Qt::SmoothTransformation);
            p.drawImage(QPoint((size - scaled.width()) / 2, (size - scaled.height()) / 2), scaled);
        }
        const QString dir = QStringLiteral("%1/%2x%2/apps").arg(args[1]).arg(size);
        if (!QDir().mkpath(dir) || !icon.save(dir + QStringLiteral("/brisolo-hud.png"), "PNG"))
            return fail(QStringLiteral("cannot write %1/brisolo-hud.png").arg(dir));
    }
    return 0;
}
