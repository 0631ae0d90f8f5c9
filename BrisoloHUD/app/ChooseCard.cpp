#include "app/ChooseCard.h"

#include "base/Log.h"
#include "card/wayland/LayerCard.h"
#include "card/x11/HUDPanel.h"
#include "card/x11/X11Desktop.h"
#include "wayland/Connection.h"

#include <QGuiApplication>

namespace brisolo {

namespace {

std::unique_ptr<CardSurface> chooseSurface()
{
    const QByteArray wanted = qgetenv("BRISOLO_HUD_CARD");
    const QString platform = QGuiApplication::platformName();
    if (platform == QLatin1String("xcb")) {
        // Qt on X11 (XWayland in a Wayland session) draws the tray and the
        // menu; the card alone goes native where the compositor has an
        // overlay layer.
        if (wanted != "x11") {
            if (auto connection = wayland::Connection::open())
                return std::make_unique<LayerCard>(std::move(connection));
            if (wanted == "layer")
                logWarning(QStringLiteral("BRISOLO_HUD_CARD=layer, but no Wayland compositor with an overlay layer "
                                          "answers at WAYLAND_DISPLAY; the HUD is an X11 window"));
        }
        if (auto x11 = X11Desktop::connect())
            return std::make_unique<HUDPanel>(std::move(x11));
    }
    // Wayland's plugins are "wayland", "wayland-egl" and the like: there a
    // window's position means nothing.
    return std::make_unique<HUDPanel>(std::make_unique<NullDesktop>(!platform.startsWith(QLatin1String("wayland"))));
}

} // namespace

std::unique_ptr<Card> makeCard(Model& model)
{
    return std::make_unique<Card>(model, chooseSurface());
}

} // namespace brisolo
