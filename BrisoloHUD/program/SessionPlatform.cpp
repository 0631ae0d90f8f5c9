#include "program/SessionPlatform.h"

#include "base/Log.h"
#include "card/wayland/LayerCard.h"
#include "card/x11/HUDPanel.h"
#include "card/x11/X11Desktop.h"
#include "program/StartAgain.h"
#include "wayland/Connection.h"

#include <QGuiApplication>

#include <wayland-client.h>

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
    switch (windowOn(qtPlatform)) {
    case Window::X11: return wanted != "x11";
    case Window::WaylandClient: return true;
    case Window::Other: break;
    }
    return false;
}

} // namespace platform

namespace {

// Whether a Wayland compositor answers at WAYLAND_DISPLAY.
bool waylandAnswers()
{
    wl_display* display = wl_display_connect(nullptr);
    if (!display)
        return false;
    wl_display_disconnect(display);
    return true;
}

// The X11 window where Qt has an X server, else Qt's window with a desktop
// that does nothing.
std::unique_ptr<CardSurface> qtWindow(platform::Window window)
{
    if (window == platform::Window::X11) {
        if (auto x11 = X11Desktop::connect())
            return std::make_unique<HUDPanel>(std::move(x11), platform::traitsOf(window));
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
        if (const Result<void> reached = X11Desktop::displayReachable(env.display); !reached) {
            // XWayland ended, and the compositor goes on without it.
            if (choice->waylandWithoutX && waylandAnswers()) {
                qputenv("QT_QPA_PLATFORM", "wayland");
                return Done{};
            }
            return failure(QStringLiteral("cannot open display \"%1\": %2; check that the desktop session "
                                          "is running and DISPLAY names it")
                               .arg(QString::fromLocal8Bit(env.display), reached.why()));
        }
    }
    if (choice->forceXcb)
        qputenv("QT_QPA_PLATFORM", "xcb");
    if (choice->forceWayland)
        qputenv("QT_QPA_PLATFORM", "wayland");
    return Done{};
}

bool SessionPlatform::onXWayland(const DisplayEnv& env)
{
    return platform::windowOn(QGuiApplication::platformName()) == platform::Window::X11
        && !env.waylandDisplay.isEmpty();
}

std::unique_ptr<CardSurface> SessionPlatform::cardSurface()
{
    const QString qtPlatform = QGuiApplication::platformName();
    const QByteArray wanted = qgetenv("BRISOLO_HUD_CARD");
    const platform::Window window = platform::windowOn(qtPlatform);
    if (platform::triesLayer(qtPlatform, wanted)) {
        Result<std::unique_ptr<wayland::Connection>> connection = wayland::Connection::open();
        if (connection)
            return std::make_unique<LayerCard>(std::move(connection.value()), window == platform::Window::X11);
        if (wanted == "layer" && window == platform::Window::X11)
            logWarning(QStringLiteral("BRISOLO_HUD_CARD=layer, but no Wayland compositor with an overlay layer "
                                      "answers at WAYLAND_DISPLAY (%1); the HUD is an X11 window")
                           .arg(connection.why()));
    }
    return qtWindow(window);
}

Result<std::unique_ptr<CardSurface>> SessionPlatform::surfaceAfterLoss()
{
    const QString qtPlatform = QGuiApplication::platformName();
    if (platform::windowOn(qtPlatform) == platform::Window::WaylandClient) {
        if (!clock_.isValid())
            clock_.start();
        const std::optional<QList<qint64>> tries = startagain::oneMore(reconnections_, clock_.elapsed() / 1000);
        if (!tries)
            return failure(QStringLiteral("the overlay layer was lost %1 times within %2 s")
                               .arg(startagain::kMostStarts)
                               .arg(startagain::kWithinSeconds));
        reconnections_ = *tries;
        Result<std::unique_ptr<wayland::Connection>> connection = wayland::Connection::open();
        if (!connection)
            return failure(QStringLiteral("no overlay layer answers again (%1)").arg(connection.why()));
        return std::unique_ptr<CardSurface>(std::make_unique<LayerCard>(std::move(connection.value()), false));
    }
    if (platform::windowOn(qtPlatform) != platform::Window::X11)
        return failure(QStringLiteral("there is no X11 display to show it on (Qt runs on \"%1\")").arg(qtPlatform));
    auto x11 = X11Desktop::connect();
    if (!x11)
        return failure(QStringLiteral("the X11 display is gone as well"));
    return std::unique_ptr<CardSurface>(
        std::make_unique<HUDPanel>(std::move(x11), platform::traitsOf(platform::Window::X11)));
}

QString SessionPlatform::afterLossAs() const
{
    if (platform::windowOn(QGuiApplication::platformName()) == platform::Window::WaylandClient)
        return QStringLiteral("on the overlay layer on a new connection");
    return Platform::afterLossAs();
}

bool SessionPlatform::menusAnywhere() const
{
    return platform::windowOn(QGuiApplication::platformName()) != platform::Window::WaylandClient;
}

} // namespace brisolo
