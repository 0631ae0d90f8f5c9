#include "program/Main.h"

#include "app/App.h"
#include "base/Log.h"
#include "program/Autostart.h"
#include "program/Reopen.h"
#include "program/SessionPlatform.h"
#include "program/SocketFolder.h"
#include "program/StartAgain.h"
#include "program/Usage.h"
#include "snapshot/Snapshot.h"
#include "state/Settings.h"
#include "state/SettingsStore.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFileInfo>
#include <QLoggingCategory>

#include <cstdio>
#include <cstring>
#include <optional>

namespace brisolo {

namespace {

void print(const QString& text) { std::fputs(text.toLocal8Bit().constData(), stdout); }

// The program's own absolute path, from /proc so no QCoreApplication is needed.
QString ownPath(const char* argv0)
{
    const QString exe = QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget();
    return exe.isEmpty() ? QFileInfo(QString::fromLocal8Bit(argv0)).absoluteFilePath() : exe;
}

// --help, --version and --autostart: answered without starting the tray
// application. Nothing when none of them is given.
std::optional<int> runFlags(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0) {
            print(helpText());
            return 0;
        }
        if (std::strcmp(argv[i], "--version") == 0) {
            print(versionText());
            return 0;
        }
        if (std::strcmp(argv[i], "--autostart") == 0) {
            const char* what = i + 1 < argc ? argv[i + 1] : "";
            if (std::strcmp(what, "on") != 0 && std::strcmp(what, "off") != 0) {
                printError(QStringLiteral("--autostart takes on or off"));
                return 2;
            }
            if (const Result<void> set = setAutostart(std::strcmp(what, "on") == 0, ownPath(argv[0])); !set) {
                printError(set.why());
                return 1;
            }
            return 0;
        }
    }
    return std::nullopt;
}

// --show, --hide, --quit, --toggle, --lock, --unlock or --shortcut: a request for the
// running copy, the first one given when there are several.
std::optional<reopen::Request> launcherRequest(int argc, char** argv)
{
    static constexpr struct {
        const char* flag;
        reopen::Request request;
    } kFlags[] = {
        {"--show", reopen::Request::Show},     {"--hide", reopen::Request::Hide},
        {"--quit", reopen::Request::Quit},     {"--toggle", reopen::Request::Toggle},
        {"--lock", reopen::Request::Lock},     {"--unlock", reopen::Request::Unlock},
        {"--shortcut", reopen::Request::Shortcut},
    };
    for (int i = 1; i < argc; ++i)
        for (const auto& f : kFlags)
            if (std::strcmp(argv[i], f.flag) == 0)
                return f.request;
    return std::nullopt;
}

// Whether a request starts the program when no copy runs: the ones that put
// the card on screen, and asking for its key, which the program does.
bool startsProgram(reopen::Request request)
{
    return request == reopen::Request::Show || request == reopen::Request::Toggle
        || request == reopen::Request::Shortcut;
}

// The socket that finds the running copy; none, after one line on standard
// error, when its folder cannot be trusted.
std::optional<QString> socketPath()
{
    const Result<QString> place = socketfolder::place();
    if (!place) {
        printError(place.why());
        return std::nullopt;
    }
    return *place;
}

// --hide and --quit only concern a running copy: with none there is nothing
// to do, and no display is needed to say so. --lock and --unlock with none
// running go into the settings, so the next start has them.
int forward(int argc, char** argv, reopen::Request request)
{
    QCoreApplication qapp(argc, argv);
    const std::optional<QString> path = socketPath();
    if (!path)
        return 1;
    if (reopen::askRunningCopy(*path, request))
        return 0;
    if (request == reopen::Request::Lock || request == reopen::Request::Unlock) {
        const Result<void> stored = SettingsStore().set(setting::locked, request == reopen::Request::Lock);
        logIfFailed(stored);
        return stored ? 0 : 1;
    }
    return 0;
}

} // namespace

int Main::run(int argc, char** argv)
{
    if (readSnapshotRequest(argumentList(argc, argv)))
        return runSnapshot(argc, argv);
    if (const std::optional<int> status = runFlags(argc, argv))
        return *status;
    const std::optional<reopen::Request> request = launcherRequest(argc, argv);
    if (request && !startsProgram(*request))
        return forward(argc, argv, *request);

    const DisplayEnv session = DisplayEnv::current();
    if (const Result<void> display = SessionPlatform::prepareDisplay(session); !display) {
        printError(display.why());
        return 1;
    }

    // The tray application may have no terminal: Qt's own warnings go to the
    // system log with the program's.
    logQtMessages();
    QApplication qapp(argc, argv);
    QApplication::setApplicationName(QStringLiteral("brisolo-hud"));
    QApplication::setApplicationDisplayName(QStringLiteral("Brisolo HUD"));
    // The desktop entry's name, by which desktops and their portal know the program.
    QGuiApplication::setDesktopFileName(QString::fromUtf16(App::kAppId));
    // Qt from 6.9 on registers that name with the portal itself, on its own
    // connection, and warns when the portal refuses, as xdg-desktop-portal
    // 1.22 does once Qt has made another portal call there (seen under sway).
    // The key registers on a connection of its own; Qt's is no concern here.
    QLoggingCategory::setFilterRules(QStringLiteral("qt.qpa.services.warning=false"));
    QApplication::setQuitOnLastWindowClosed(false);

    // A plain start shows the HUD of a running copy just as --show does.
    const std::optional<QString> path = socketPath();
    if (path && reopen::askRunningCopy(*path, request.value_or(reopen::Request::Show)))
        return 0;

    SessionPlatform platform;
    App app(platform);
    app.launch();
    ReopenListener listener([&app](reopen::Request r) {
        switch (r) {
        case reopen::Request::Show: app.reopen(); return;
        case reopen::Request::Hide: app.hideNow(); return;
        case reopen::Request::Quit: app.quit(); return;
        case reopen::Request::Toggle: app.toggle(); return;
        case reopen::Request::Lock: app.setLocked(true); return;
        case reopen::Request::Unlock: app.setLocked(false); return;
        case reopen::Request::Shortcut: app.askForKey(); return;
        }
    });
    if (path)
        logIfFailed(listener.listen(*path));
    // Started by --show or --toggle: nothing was on screen, so show it.
    if (request == reopen::Request::Show || request == reopen::Request::Toggle)
        app.reopen();
    else if (request == reopen::Request::Shortcut)
        app.askForKey();
    // Qt on XWayland ends the process with it; the HUD starts again.
    if (SessionPlatform::onXWayland(session))
        startagain::whenXEnds(session.qpaPlatform);
    const int status = qapp.exec();
    startagain::never();
    return status;
}

} // namespace brisolo
