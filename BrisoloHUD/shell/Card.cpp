#include "shell/Card.h"

#include "base/Log.h"
#include "shell/HUDPanel.h"
#include "shell/LayerCard.h"
#include "wayland/Connection.h"

#include <QGuiApplication>

namespace brisolo {

std::unique_ptr<Card> makeCard(Model& model)
{
    const QByteArray wanted = qgetenv("BRISOLO_HUD_CARD");
    // Qt on X11 (XWayland in a Wayland session) draws the tray and the menu;
    // the card alone goes native where the compositor has an overlay layer.
    if (wanted != "x11" && QGuiApplication::platformName() == QLatin1String("xcb")) {
        if (auto connection = wayland::Connection::open())
            return std::make_unique<LayerCard>(model, std::move(connection));
        if (wanted == "layer")
            logError(QStringLiteral("brisolo-hud: BRISOLO_HUD_CARD=layer, but no Wayland compositor with an "
                                    "overlay layer answers at WAYLAND_DISPLAY; the HUD is an X11 window"));
    }
    return std::make_unique<HUDPanel>(model);
}

} // namespace brisolo
