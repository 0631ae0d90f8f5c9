#include "program/SessionPlatform.h"

#include "base/Log.h"
#include "card/wayland/LayerCard.h"
#include "card/wayland/OutputNames.h"
#include "card/x11/HUDPanel.h"
#include "card/x11/X11Desktop.h"
#include "wayland/Connection.h"

#include <QGuiApplication>

namespace brisolo {

namespace platform {

Window windowOn(const QString& qtPlatform)
{
    if (qtPlatform == QLatin1String("xcb"))
        return Window::X11;
    // Wayland's plugins are "wayland", "wayland-egl" and the like.
    if (qtPlatform.startsWith(QLatin1String("wayland")))
        return Window::WaylandClient;
    return Window::Other;
}

CardSurface::Traits traitsOf(Window window)
{
    switch (window) {
    case Window::X11: return {.placesCard = true, .keepsOnScreens = true, .menuBeside = false};
    case Window::WaylandClient: return {.placesCard = false, .keepsOnScreens = false, .menuBeside = false};
    case Window::Other: break;
    }
    return {.placesCard = true, .keepsOnScreens = false, .menuBeside = false};
}

bool triesLayer(const QString& qtPlatform, const QByteArray& wanted)
{
    return windowOn(qtPlatform) == Window::X11 && wanted != "x11";
}

} // namespace platform

namespace {

// In a Wayland session, the compositor's names for the screens, where a
// compositor with the overlay layer answers (the one the X11 card is asked
// for there); elsewhere Qt's names stand.
std::unique_ptr<ScreenNames> outputNames()
{
    if (qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        return {};
    Result<std::unique_ptr<wayland::Connection>> connection = wayland::Connection::open();
    if (!connection)
        return {};
    return std::make_unique<OutputNames>(std::move(connection.value()));
}

// The X11 window where Qt has an X server, else Qt's window with a desktop
// that does nothing.
std::unique_ptr<CardSurface> qtWindow(platform::Window window)
{
    if (window == platform::Window::X11) {
        if (auto x11 = X11Desktop::connect())
            return std::make_unique<HUDPanel>(std::move(x11), platform::traitsOf(window), outputNames());
        window = platform::Window::Other;
    }
    return std::make_unique<HUDPanel>(std::make_unique<NullDesktop>(), platform::traitsOf(window));
}

} // namespace

Result<void> SessionPlatform::prepareDisplay(const DisplayEnv& env)
{
    const Result<DisplayChoice> choice = chooseDisplay(env);
    if (!choice)
        return failure(choice.why());
    if (choice->needsX) {
        if (const Result<void> reached = X11Desktop::displayReachable(env.display); !reached)
            return failure(QStringLiteral("cannot open display \"%1\": %2; check that the desktop session "
                                          "is running and DISPLAY names it")
                               .arg(QString::fromLocal8Bit(env.display), reached.why()));
    }
    if (choice->forceXcb)
        qputenv("QT_QPA_PLATFORM", "xcb");
    return Done{};
}

std::unique_ptr<CardSurface> SessionPlatform::cardSurface()
{
    const QString qtPlatform = QGuiApplication::platformName();
    const QByteArray wanted = qgetenv("BRISOLO_HUD_CARD");
    if (platform::triesLayer(qtPlatform, wanted)) {
        Result<std::unique_ptr<wayland::Connection>> connection = wayland::Connection::open();
        if (connection)
            return std::make_unique<LayerCard>(std::move(connection.value()));
        if (wanted == "layer")
            logWarning(QStringLiteral("BRISOLO_HUD_CARD=layer, but no Wayland compositor with an overlay layer "
                                      "answers at WAYLAND_DISPLAY (%1); the HUD is an X11 window")
                           .arg(connection.why()));
    }
    return qtWindow(platform::windowOn(qtPlatform));
}

Result<std::unique_ptr<CardSurface>> SessionPlatform::surfaceAfterLoss()
{
    const QString qtPlatform = QGuiApplication::platformName();
    if (platform::windowOn(qtPlatform) != platform::Window::X11)
        return failure(QStringLiteral("there is no X11 display to show it on (Qt runs on \"%1\")").arg(qtPlatform));
    auto x11 = X11Desktop::connect();
    if (!x11)
        return failure(QStringLiteral("the X11 display is gone as well"));
    return std::unique_ptr<CardSurface>(
        std::make_unique<HUDPanel>(std::move(x11), platform::traitsOf(platform::Window::X11)));
}

} // namespace brisolo
