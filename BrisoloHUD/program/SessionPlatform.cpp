/*
 * Settles Qt's platform before the QApplication exists, then picks the surface the card is drawn
 * on. prepareDisplay sets QT_QPA_PLATFORM, which Qt reads as it starts, so it has to run first;
 * whatever asks QGuiApplication::platformName() comes after. chooseSurface tries the overlay
 * layer, then an X11 window, then a plain Qt window, and hands over the connection it opened,
 * which cardSurface moves into the surface it builds. surfaceAfterLoss makes the replacement for a
 * lost layer and limits reconnections through reconnections_ and clock_.
 */
#include "program/SessionPlatform.h"

#include "base/Log.h"
#include "base/Trace.h"
#include "card/wayland/LayerCard.h"
#include "card/wayland/OutputNames.h"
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
    // Also serves Qt on xcb when the card's own X11 connection failed, as chooseSurface then sets
    // the window to Other.
    return {.placesCard = true, .keepsOnScreens = false, .menuBeside = false};
}

// On X11 only the exact value "x11" turns the layer off; unset, "layer" or another word still
// tries it. A Wayland client tries it whatever the setting says.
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

// Defined here, where the connection types are complete, as destroying the owned pointers needs.
SurfaceChoice::SurfaceChoice() = default;
SurfaceChoice::SurfaceChoice(SurfaceChoice&&) noexcept = default;
SurfaceChoice::~SurfaceChoice() = default;

namespace {

// Whether a Wayland compositor answers at WAYLAND_DISPLAY.
bool waylandAnswers()
{
    // A null name makes libwayland use WAYLAND_DISPLAY. Connecting is the whole test: it does not
    // tell whether the compositor has an overlay layer.
    wl_display* display = wl_display_connect(nullptr);
    if (!display)
        return false;
    wl_display_disconnect(display);
    return true;
}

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

} // namespace

const char* surfaceName(SurfaceChoice::Kind kind)
{
    switch (kind) {
    case SurfaceChoice::Kind::Layer: return "layer";
    case SurfaceChoice::Kind::X11: return "x11";
    case SurfaceChoice::Kind::Window: return "window";
    }
    // A new Kind needs its case above: getting here is undefined behaviour in a release build.
    Q_UNREACHABLE();
}

// Two separate facts come back: `window` is what Qt runs on, `kind` what the card uses. With Qt on
// xcb and a compositor that has the layer, they are X11 and Layer. `kind` is set only for the
// layer and X11; the plain window keeps the default.
SurfaceChoice SessionPlatform::chooseSurface()
{
    SurfaceChoice c;
    const QString qtPlatform = QGuiApplication::platformName();
    const QByteArray wanted = qgetenv("BRISOLO_HUD_CARD");
    c.window = platform::windowOn(qtPlatform);
    if (platform::triesLayer(qtPlatform, wanted)) {
        Result<std::unique_ptr<wayland::Connection>> connection = wayland::Connection::open();
        if (connection) {
            c.kind = SurfaceChoice::Kind::Layer;
            c.why = QStringLiteral("the Wayland compositor has an overlay layer");
            c.layer = std::move(connection.value());
            return c;
        }
        // Goes into the X11 reason below and cardSurface's warning; it stays empty when the layer
        // was not tried.
        c.layerFailure = connection.why();
    }
    // The X11 window where Qt has an X server, else Qt's window with a
    // desktop that does nothing.
    if (c.window == platform::Window::X11) {
        if ((c.x11 = X11Desktop::connect())) {
            c.kind = SurfaceChoice::Kind::X11;
            c.why = wanted == "x11" ? QStringLiteral("BRISOLO_HUD_CARD=x11 asks for it")
                                    : QStringLiteral("no overlay layer: %1").arg(c.layerFailure);
            return c;
        }
        // Qt still runs on xcb, but without a desktop connection the X11 traits would promise
        // keepsOnScreens, so the window counts as Other.
        c.window = platform::Window::Other;
        c.why = QStringLiteral("Qt's X11 connection failed; a window no desktop keeps above the others");
        return c;
    }
    c.why = c.window == platform::Window::WaylandClient
        ? QStringLiteral("Qt runs on \"%1\": a window whose place the compositor decides").arg(qtPlatform)
        : QStringLiteral("Qt runs on \"%1\": a window no desktop keeps above the others").arg(qtPlatform);
    return c;
}

Result<void> SessionPlatform::prepareDisplay(const DisplayEnv& env)
{
    const Result<DisplayChoice> choice = chooseDisplay(env);
    if (!choice)
        return failure(choice.why());
    if (choice->needsX) {
        if (const Result<void> reached = X11Desktop::displayReachable(env.display); !reached) {
            // XWayland ended, and the compositor goes on without it.
            if (choice->waylandWithoutX && waylandAnswers()) {
                // Has to return here: waylandWithoutX implies forceXcb, and the step below would
                // put xcb back.
                qputenv("QT_QPA_PLATFORM", "wayland");
                return Done{};
            }
            return failure(QStringLiteral("cannot open display \"%1\": %2; check that the desktop session "
                                          "is running and DISPLAY names it")
                               .arg(QString::fromLocal8Bit(env.display), reached.why()));
        }
    }
    // At most one of these is set, since forceXcb needs a DISPLAY and forceWayland the lack of
    // one. With neither, the user's own QT_QPA_PLATFORM stands.
    if (choice->forceXcb)
        qputenv("QT_QPA_PLATFORM", "xcb");
    if (choice->forceWayland)
        qputenv("QT_QPA_PLATFORM", "wayland");
    return Done{};
}

// Asks the platform Qt really started on, so it is false after prepareDisplay fell back to
// Wayland, even with DISPLAY set.
bool SessionPlatform::onXWayland(const DisplayEnv& env)
{
    return platform::windowOn(QGuiApplication::platformName()) == platform::Window::X11
        && !env.waylandDisplay.isEmpty();
}

std::unique_ptr<CardSurface> SessionPlatform::cardSurface()
{
    SurfaceChoice c = chooseSurface();
    qCDebug(traceCard, "surface %s: %s", surfaceName(c.kind), qUtf8Printable(c.why));
    if (c.kind == SurfaceChoice::Kind::Layer)
        return std::make_unique<LayerCard>(std::move(c.layer), c.window == platform::Window::X11);
    // Only someone who asked for the layer by name is warned; otherwise the fallback shows just in
    // the trace line above.
    if (!c.layerFailure.isEmpty() && qgetenv("BRISOLO_HUD_CARD") == "layer" && c.window == platform::Window::X11)
        logWarning(QStringLiteral("BRISOLO_HUD_CARD=layer, but no Wayland compositor with an overlay layer "
                                  "answers at WAYLAND_DISPLAY (%1); the HUD is an X11 window")
                       .arg(c.layerFailure));
    if (c.kind == SurfaceChoice::Kind::X11)
        return std::make_unique<HUDPanel>(std::move(c.x11), platform::traitsOf(c.window), outputNames());
    return std::make_unique<HUDPanel>(std::make_unique<NullDesktop>(), platform::traitsOf(c.window));
}

Result<std::unique_ptr<CardSurface>> SessionPlatform::surfaceAfterLoss()
{
    const QString qtPlatform = QGuiApplication::platformName();
    if (platform::windowOn(qtPlatform) == platform::Window::WaylandClient) {
        // The clock starts at the first loss, so that one is at 0 s and a loss a minute and a half
        // later at 90.
        if (!clock_.isValid())
            clock_.start();
        const std::optional<QList<qint64>> tries = startagain::oneMore(reconnections_, clock_.elapsed() / 1000);
        if (!tries)
            return failure(QStringLiteral("the overlay layer was lost %1 times within %2 s")
                               .arg(startagain::kMostStarts)
                               .arg(startagain::kWithinSeconds));
        // Stored before connecting, so an attempt that fails counts towards the limit too.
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
    // Unlike cardSurface, this gives the panel no outputNames(): after the loss only the X server
    // is asked.
    return std::unique_ptr<CardSurface>(
        std::make_unique<HUDPanel>(std::move(x11), platform::traitsOf(platform::Window::X11)));
}

// Tests the same condition as surfaceAfterLoss, so the words match the surface made there; change
// both together.
QString SessionPlatform::afterLossAs() const
{
    if (platform::windowOn(QGuiApplication::platformName()) == platform::Window::WaylandClient)
        return QStringLiteral("on the overlay layer on a new connection");
    return Platform::afterLossAs();
}

// Depends on Qt's platform, not the card's surface: with Qt on xcb it is true even while the card
// is on the layer.
bool SessionPlatform::menusAnywhere() const
{
    return platform::windowOn(QGuiApplication::platformName()) != platform::Window::WaylandClient;
}

} // namespace brisolo
