// The desktop seam on X11, through Qt's own xcb connection.
//
// Keeping above: with SubstructureNotify selected on the root while the HUD
// shows, every ConfigureNotify or MapNotify about another window asks for one
// check at the end of the event-loop turn, however many arrived. The check
// reads the stacking order and applies stacking::siblingToGoAbove. Nothing
// runs while nothing else moves, and nothing is selected while hidden.
#pragma once

#include "base/Result.h"
#include "card/x11/Desktop.h"

#include <QAbstractNativeEventFilter>
#include <QByteArray>
#include <QObject>
#include <QString>

#include <cstdint>
#include <memory>
#include <optional>

struct xcb_connection_t;

namespace brisolo {

namespace stacking {
enum class Moment;
}

class X11Desktop : public Desktop, private QAbstractNativeEventFilter {
public:
    // Nothing when the application has no xcb connection, or its server is gone.
    static std::unique_ptr<X11Desktop> connect();
    // Whether an X server answers on `display` (a DISPLAY value), or why
    // not. Needs no QGuiApplication.
    static Result<void> displayReachable(const QByteArray& display);

    // What the X server of the application says about its desktop: the
    // window manager's name (_NET_SUPPORTING_WM_CHECK's _NET_WM_NAME), and
    // whether an XEmbed tray holds _NET_SYSTEM_TRAY_S<screen>. Nothing
    // without an xcb connection, or where the server says nothing.
    static std::optional<QString> windowManagerName();
    static std::optional<bool> xembedTray();

    ~X11Desktop() override;

    bool compositing() override;
    // XFixes tells when the compositor's selection changes owner.
    void followCompositing(std::function<void()> changed) override;
    void keepAbove(WId window) override;
    void stopKeepingAbove() override;
    // The window's input shape: empty, or back to the default (its whole
    // bounding shape). Qt's own flag would leave a fixed rectangle behind
    // that a later resize does not follow.
    void passPointerThrough(QWindow* window, bool through) override;

    // How often the window was restacked, for tests that look for a fight.
    int restacks() const { return restacks_; }

private:
    explicit X11Desktop(xcb_connection_t* connection);
    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;
    void scheduleCheck();
    void restack(stacking::Moment moment);
    // Our event filter is installed while something listens: the stacking
    // order or the compositor.
    void updateFilter();

    xcb_connection_t* c_;
    std::uint32_t root_ = 0;
    std::uint32_t compositorSelection_ = 0;
    std::uint32_t window_ = 0;
    // The root's event mask as this connection had it before we added ours.
    std::uint32_t rootMask_ = 0;
    bool checkPending_ = false;
    // XFixes' first event code, or 0 without XFixes.
    std::uint8_t xfixesEvent_ = 0;
    std::function<void()> compositingChanged_;
    bool filtering_ = false;
    int restacks_ = 0;
    // Receiver of the queued check; it goes with us, and so does the check.
    QObject checks_;
};

} // namespace brisolo
