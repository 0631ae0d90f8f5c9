// The one place that decides what the HUD runs on in this session. Before
// Qt starts: the display Qt opens (DisplayChoice.h's rule, and whether the X
// server there answers). Once Qt runs: the card's surface, on the
// compositor's overlay layer where one answers, whether Qt runs on XWayland
// or on Wayland itself, else a window of Qt's with what its platform makes
// of the window's place; and when that surface is lost, the X11 window where
// Qt runs on X11, else the overlay layer again on a new connection. The rest
// of the program asks here (app/Platform.h).
#pragma once

#include "app/Platform.h"
#include "program/DisplayChoice.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QList>
#include <QString>

#include <memory>

namespace wayland {
class Connection;
}

namespace brisolo {

class X11Desktop;

namespace platform {

// What a window of Qt's is on its platform.
enum class Window {
    X11,           // xcb: an X11 window, no manager keeping it anywhere
    WaylandClient, // a Wayland client's own window: its position means nothing
    Other,         // offscreen and the rest: it stays where it is put
};
Window windowOn(const QString& qtPlatform);
CardSurface::Traits traitsOf(Window window);

// Whether the card is tried on the compositor's overlay layer first, on Qt's
// platform `qtPlatform` with BRISOLO_HUD_CARD `wanted`: on X11 (XWayland in
// a Wayland session, where Qt draws the tray and the menu) unless the rider
// asked for the X11 window, and on Wayland, where a window of Qt's is no
// overlay at all.
bool triesLayer(const QString& qtPlatform, const QByteArray& wanted);

} // namespace platform

// The card's surface this session gets and why, before the card is made:
// what cardSurface shows it on, and what --diagnose tells.
struct SurfaceChoice {
    enum class Kind {
        Layer,  // on the compositor's overlay layer
        X11,    // an X11 window kept above the others
        Window, // a window of Qt's on another platform
    };
    SurfaceChoice();
    SurfaceChoice(SurfaceChoice&&) noexcept;
    ~SurfaceChoice();

    Kind kind = Kind::Window;
    QString why;
    // Where the overlay layer was tried and not taken, why not.
    QString layerFailure;
    // What the card goes on with: the Wayland connection for Layer, the X11
    // desktop for X11 (none for a window of Qt's).
    std::unique_ptr<wayland::Connection> layer;
    std::unique_ptr<X11Desktop> x11;
    platform::Window window = platform::Window::Other;
};
// "layer", "x11" or "window", as BRISOLO_HUD_CARD names the first two.
const char* surfaceName(SurfaceChoice::Kind kind);

class SessionPlatform : public Platform {
public:
    // Once Qt runs: the card's surface, as cardSurface picks it.
    static SurfaceChoice chooseSurface();

    // Before Qt starts: sets QT_QPA_PLATFORM where the HUD must run on X11;
    // a failure, the line to print, when there is no display to run on.
    static Result<void> prepareDisplay(const DisplayEnv& env);
    // Once Qt runs: whether it is on the X server of a Wayland session.
    static bool onXWayland(const DisplayEnv& env);

    // Where the card is tried on the overlay layer and no compositor there
    // has one, a line says why only when BRISOLO_HUD_CARD=layer asked for it.
    std::unique_ptr<CardSurface> cardSurface() override;
    // Where Qt runs on Wayland: the overlay layer on a new connection, at
    // most a few times a minute (a compositor that closes each one would
    // otherwise be asked again and again).
    Result<std::unique_ptr<CardSurface>> surfaceAfterLoss() override;
    QString afterLossAs() const override;
    bool menusAnywhere() const override;

private:
    // When the card went on on a new connection, in seconds on clock_.
    QList<qint64> reconnections_;
    QElapsedTimer clock_;
};

} // namespace brisolo
