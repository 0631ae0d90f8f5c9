#include "snapshot/Snapshot.h"

#include "snapshot/SampleRide.h"
#include "state/Model.h"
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
#include <cstdio>

namespace brisolo {

namespace {

constexpr double kPixelsPerPoint = 2.0;
constexpr int kMaxSide = 16384;
constexpr qint64 kMaxPixels = qint64(64) << 20;

} // namespace

QImage renderSnapshot(const Model& m, QString* error)
{
    const double k = m.scale();
    if (!std::isfinite(k) || k <= setting::scale.min) {
        *error = QStringLiteral("scale %1 is not a positive number").arg(k);
        return {};
    }
    if (k > setting::scale.max) {
        *error = QStringLiteral("scale %1 is too large to draw (at most %2)").arg(k).arg(setting::scale.max);
        return {};
    }

    ui::RenderCache cache;
    const PanelLayout panel = Panel(m).layOut(false, &cache);
    const QSizeF size = panel.size;
    const double w = std::ceil(size.width() * kPixelsPerPoint);
    const double h = std::ceil(size.height() * kPixelsPerPoint);
    if (!(w >= 1 && h >= 1 && w <= kMaxSide && h <= kMaxSide && w * h <= double(kMaxPixels))) {
        *error = QStringLiteral("a %1 × %2 pixel picture is too large to draw").arg(w).arg(h);
        return {};
    }

    QImage image(int(w), int(h), QImage::Format_ARGB32_Premultiplied);
    if (image.isNull()) {
        *error = QStringLiteral("out of memory for a %1 × %2 pixel picture").arg(w).arg(h);
        return {};
    }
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

bool writeSnapshot(const SnapshotRequest& r, QString* error)
{
    SettingsStore store;
    Model model(store);
    model.setHidden(r.hide);
    model.setScale(r.scale);
    model.setState(sampleRide(r.workout));

    const QImage image = renderSnapshot(model, error);
    if (image.isNull())
        return false;

    // A plain write that replaces what is there, as a user saving a picture expects.
    QFile file(r.path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        *error = file.errorString();
        return false;
    }
    QImageWriter writer(&file, "png");
    if (!writer.write(image)) {
        *error = writer.errorString();
        file.close();
        file.remove();
        return false;
    }
    if (!file.flush()) {
        *error = file.errorString();
        return false;
    }
    return true;
}

int runSnapshot(int argc, char** argv)
{
    // Read before Qt sees argv: it takes out arguments of its own.
    const std::optional<SnapshotRequest> request = readSnapshotRequest(argumentList(argc, argv));
    if (!request)
        return 1;

    // A written snapshot prints nothing and a failed one prints one line, so
    // the platform's chatter (such as a missing XDG_RUNTIME_DIR) stays out.
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& msg) {
        if (type == QtCriticalMsg || type == QtFatalMsg)
            std::fprintf(stderr, "%s\n", qPrintable(msg));
    });

    // The mode needs no display: draw offscreen unless told otherwise.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);

    QString error;
    if (!writeSnapshot(*request, &error)) {
        std::fprintf(stderr, "brisolo-hud: cannot write snapshot %s: %s\n",
                     qPrintable(request->path), qPrintable(error));
        return 1;
    }
    return 0;
}

} // namespace brisolo
