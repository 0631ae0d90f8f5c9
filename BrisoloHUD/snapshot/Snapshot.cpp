#include "snapshot/Snapshot.h"

#include "base/Language.h"
#include "base/Log.h"
#include "snapshot/SampleRide.h"
#include "state/Settings.h"
#include "state/SettingsStore.h"
#include "views/Panel.h"
#include "views/ui/RenderCache.h"
#include "views/ui/Renderer.h"

#include <QFile>
#include <QGuiApplication>
#include <QImageWriter>
#include <QLinearGradient>
#include <QPainter>

#include <cmath>

namespace brisolo {

namespace {

constexpr double kPixelsPerPoint = 2.0;
constexpr int kMaxSide = 16384;
constexpr qint64 kMaxPixels = qint64(64) << 20;

// The command line's factor, refused rather than held to the setting's
// limits: a picture at another size than asked for would be a wrong answer.
Result<double> drawableScale(double k)
{
    const NumberLimits& limits = setting::scale.limits;
    if (!std::isfinite(k) || k <= limits.min)
        return failure(QStringLiteral("scale %1 is not a positive number").arg(k));
    if (k > limits.max)
        return failure(QStringLiteral("scale %1 is too large to draw (at most %2)").arg(k).arg(limits.max));
    return k;
}

} // namespace

Result<QImage> renderSnapshot(const RideState& ride, const CardSettings& card)
{
    ui::RenderCache cache;
    const PanelLayout panel = Panel::layOut(ride, card, false, &cache);
    const QSizeF& size = panel.size;
    const double w = std::ceil(size.width() * kPixelsPerPoint);
    const double h = std::ceil(size.height() * kPixelsPerPoint);
    if (!(w >= 1 && h >= 1 && w <= kMaxSide && h <= kMaxSide && w * h <= double(kMaxPixels)))
        return failure(QStringLiteral("a %1 × %2 pixel picture is too large to draw").arg(w).arg(h));

    QImage image(int(w), int(h), QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return failure(QStringLiteral("out of memory for a %1 × %2 pixel picture").arg(w).arg(h));
    image.setDevicePixelRatio(kPixelsPerPoint);

    QPainter p(&image);
    const QRectF area(QPointF(0, 0), QSizeF(w, h) / kPixelsPerPoint);
    QLinearGradient backdrop(area.topLeft(), area.bottomLeft());
    backdrop.setColorAt(0, QColor(0x3a, 0x7d, 0x3a));
    backdrop.setColorAt(1, QColor(0x1f, 0x4d, 0x2a));
    p.fillRect(area, backdrop);
    ui::render(p, panel.drawing, &cache);
    p.end();
    return image;
}

Result<void> writeSnapshot(const SnapshotRequest& r)
{
    const Result<double> scale = drawableScale(r.scale);
    if (!scale)
        return failure(scale.why());
    // The stored opacity; the blocks and the size the command line gives.
    const CardSettings card{.opacity = SettingsStore().get(setting::opacity), .scale = *scale, .hidden = r.hide};
    const Result<QImage> image = renderSnapshot(sampleRide(r.workout), card);
    if (!image)
        return failure(image.why());

    // A plain write that replaces what is there, as a user saving a picture expects.
    QFile file(r.path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return failure(file.errorString());
    QImageWriter writer(&file, "png");
    if (!writer.write(*image)) {
        const QString why = writer.errorString();
        file.close();
        file.remove();
        return failure(why);
    }
    if (!file.flush())
        return failure(file.errorString());
    return Done{};
}

int runSnapshot(const SnapshotRequest& request, int argc, char** argv)
{
    // A written snapshot prints nothing and a failed one prints one line, so
    // the platform's chatter (such as a missing XDG_RUNTIME_DIR) stays out.
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& msg) {
        if (type == QtCriticalMsg || type == QtFatalMsg)
            printError(msg);
    });

    // The mode needs no display: draw offscreen unless told otherwise.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // The card's own captions in the rider's language, as on screen.
    language::install();

    if (const Result<void> written = writeSnapshot(request); !written) {
        printError(QStringLiteral("cannot write snapshot %1: %2").arg(request.path, written.why()));
        return 1;
    }
    return 0;
}

} // namespace brisolo
