// A throwaway X desktop for end-to-end tests: Xvfb on a free display, a real
// window manager, optionally a tray (XEmbed or StatusNotifierItem) and a
// compositor, as the Python harness (tests/desktop/desktops.py) starts them
// for every desktop test; and the real brisolo-hud program. Everything it
// starts is ended when it goes.
#pragma once

#include <QColor>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRect>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class StatusNotifierHost;

struct XWindow {
    // "card", "menu" or "tray" (an embedded tray icon).
    QString kind;
    quint64 id = 0;
    QRect frame; // root coordinates
    bool overrideRedirect = false;
    QString role; // WM_WINDOW_ROLE
};

class XDesktop {
public:
    enum class Tray {
        // None of its own (the window manager may bring one: IceWM does).
        None,
        // trayer (an XEmbed tray) where it is installed, else the
        // StatusNotifierItem watcher: what the release offers, as the tests'
        // checks of their tools fail where it packages trayer and it is missing.
        Release,
        XEmbed,
        // A watcher and host on a session bus of the desktop's own, which the
        // program is given.
        StatusNotifier,
    };

    struct Options {
        // The program and its arguments: openbox, icewm, fluxbox, i3,
        // "xfwm4 --compositor=on", mutter or kwin_x11 (the last two get the
        // session bus and flags they need); empty for none at all.
        QString windowManager = QStringLiteral("openbox");
        Tray tray = Tray::Release;
        // Starts xcompmgr; leave it off for window managers that composite.
        bool compositor = true;
    };

    XDesktop() : XDesktop(Options{}) {}
    explicit XDesktop(const Options& options);
    ~XDesktop();

    bool ok() const { return error_.isEmpty(); }
    QString error() const { return error_; }
    QString display() const { return display_; }
    // What Options::tray came to.
    Tray tray() const { return tray_; }
    // Whether this release has a package of that name to install (apt's
    // candidate): what a missing tool may be excused by.
    static bool releaseOffers(const QString& package);

    // The environment the program and the X tools run with: this display,
    // private settings and runtime folders, no Wayland, no session bus but the
    // desktop's own (a StatusNotifier tray's), as tests/environment.txt pins it.
    QProcessEnvironment environment() const { return env_; }
    // For what is started from now on.
    void setEnvironment(const QProcessEnvironment& env) { env_ = env; }
    QString settingsFile() const;
    void writeSettings(const QByteArray& json) const;
    QByteArray readSettings() const;

    // Runs an X tool on this display; its standard output.
    QString run(const QString& program, const QStringList& args, int* exitCode = nullptr) const;
    // Starts a long-lived client that is killed with the desktop.
    QProcess* spawn(const QString& program, const QStringList& args);

    // The real program; waits until it listens on the feed's port. Null, with
    // error() saying why, when another program kept the port or the HUD did
    // not come to listen.
    QProcess* startHud(const QStringList& args = {});
    // Stops it as a user's logout would, and waits for it to go.
    void stopHud();
    QProcess* hud() const { return hud_; }

    // Visible windows of the program.
    QList<XWindow> hudWindows() const;
    // The HUD itself, if it is on screen.
    std::optional<XWindow> hudPanel() const;
    // An open popup menu of the program, if any.
    std::optional<XWindow> popupMenu() const;
    // The program's tray icon, embedded in an XEmbed tray.
    std::optional<XWindow> trayIcon() const;
    // The watcher and host of a StatusNotifier tray; null for the others.
    const StatusNotifierHost* statusNotifierHost() const { return sni_.get(); }
    // The program's tray item is there, in whichever tray the desktop has:
    // taken as the program being up and idle.
    bool trayItemUp() const;

    // _NET_WORKAREA of the first desktop.
    QRect workArea() const;
    quint64 activeWindow() const;
    // xprop's value text for one property of a window.
    QString property(quint64 window, const QString& name) const;

    // Saves the whole screen under the build folder's screenshots/; the file's path.
    QString screenshot(const QString& name) const;
    // The plain wallpaper, so a black margin around the card would show.
    QColor wallpaper() const { return wallpaper_; }

private:
    QProcess* spawn(const QString& program, const QStringList& args, const QProcessEnvironment& env);
    std::optional<XWindow> windowOfKind(const QString& kind) const;
    bool waitFor(const std::function<bool()>& ready, int ms) const;

    QString error_;
    QString display_;
    Tray tray_ = Tray::None;
    QString config_;
    QColor wallpaper_;
    std::unique_ptr<QProcess> harness_;
    QProcessEnvironment env_;
    std::vector<std::unique_ptr<QProcess>> processes_;
    QProcess* hud_ = nullptr;
    std::unique_ptr<StatusNotifierHost> sni_;
};
