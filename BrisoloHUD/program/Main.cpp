#include "program/Main.h"

#include "app/App.h"
#include "base/Language.h"
#include "base/Log.h"
#include "base/Trace.h"
#include "program/Reopen.h"
#include "program/Requests.h"
#include "program/SessionPlatform.h"
#include "program/SocketFolder.h"
#include "program/StartAgain.h"
#include "snapshot/Snapshot.h"

#include <QApplication>
#include <QCoreApplication>
#include <QLoggingCategory>

#include <optional>

namespace brisolo {

namespace {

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

// A request that starts nothing only concerns a running copy: with none it
// does what it does alone, if anything, and needs no display to do so.
int forward(int argc, char** argv, const Ask& request)
{
    QCoreApplication qapp(argc, argv);
    const std::optional<QString> path = socketPath();
    if (!path)
        return 1;
    if (reopen::askRunningCopy(*path, request) || !request.alone)
        return 0;
    const Result<void> done = request.alone();
    logIfFailed(done);
    return done ? 0 : 1;
}

} // namespace

int Main::run(int argc, char** argv)
{
    // Read before Qt sees argv: it takes out arguments of its own.
    const QStringList args = argumentList(argc, argv);
    if (const std::optional<SnapshotRequest> snapshot = readSnapshotRequest(args))
        return runSnapshot(*snapshot, argc, argv);
    if (const std::optional<int> status = requests::answer(args))
        return *status;
    const Ask* request = requests::asked(args);
    if (request && !request->starts)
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
    // QT_LOGGING_RULES still has the last word, on these rules as on Qt's.
    QLoggingCategory::setFilterRules(trace::rules(QStringLiteral("qt.qpa.services.warning=false")));
    QApplication::setQuitOnLastWindowClosed(false);
    // The menu, the key's description and the card's captions in the rider's language.
    language::install();

    // A plain start shows the HUD of a running copy just as --show does.
    const std::optional<QString> path = socketPath();
    if (path && reopen::askRunningCopy(*path, request ? *request : requests::plainStart()))
        return 0;

    SessionPlatform platform;
    App app(platform);
    app.launch();
    ReopenListener listener([&app](const Ask& r) { r.run(app.commands()); });
    if (path)
        logIfFailed(listener.listen(*path));
    // Started for a request: this copy does it at once.
    if (request)
        request->run(app.commands());
    // Qt on XWayland ends the process with it; the HUD starts again.
    if (SessionPlatform::onXWayland(session))
        startagain::whenXEnds(session.qpaPlatform);
    const int status = qapp.exec();
    startagain::never();
    return status;
}

} // namespace brisolo
