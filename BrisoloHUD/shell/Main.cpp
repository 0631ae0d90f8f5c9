/*
 * Takes the program from its arguments to the event loop. A snapshot request returns before any
 * display check; otherwise the display is chosen and, where X is needed, probed before
 * QApplication exists, so a failure ends in one line on stderr and exit code 1.
 */
#include "shell/Main.h"

#include "shell/App.h"
#include "shell/DisplayChoice.h"
#include "shell/Reopen.h"
#include "shell/X11Desktop.h"
#include "snapshot/Snapshot.h"

#include <QApplication>

#include <cstdio>
#include <cstring>

namespace {

// "--snapshot" counts only with something after it.
bool snapshotRequested(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--snapshot") == 0)
            return i + 1 < argc;
    return false;
}

void fail(const QString& line) { std::fprintf(stderr, "%s\n", line.toLocal8Bit().constData()); }

} // namespace

int Main::run(int argc, char** argv)
{
    if (snapshotRequested(argc, argv))
        return runSnapshot(argc, argv);

    const DisplayEnv env = DisplayEnv::current();
    const DisplayChoice choice = chooseDisplay(env);
    if (!choice.error.isEmpty()) {
        fail(choice.error);
        return 1;
    }
    if (choice.needsX) {
        QString why;
        if (!x11::displayReachable(env.display, &why)) {
            fail(QStringLiteral("brisolo-hud: cannot open display \"%1\": %2; check that the desktop session "
                                "is running and DISPLAY names it")
                     .arg(QString::fromLocal8Bit(env.display), why));
            return 1;
        }
    }
    // Qt reads this while QApplication is constructed, so setting it later would have no effect.
    if (choice.forceXcb)
        qputenv("QT_QPA_PLATFORM", "xcb");

    QApplication qapp(argc, argv);
    QApplication::setApplicationName(QStringLiteral("brisolo-hud"));
    QApplication::setApplicationDisplayName(QStringLiteral("Brisolo HUD"));
    // Otherwise Qt could end the event loop when the last visible window closes.
    QApplication::setQuitOnLastWindowClosed(false);

    if (reopen::askRunningCopy())
        return 0;

    App app;
    app.launch();
    // Declared after app, so it is destroyed first, while the App its callback refers to still
    // exists.
    ReopenListener listener([&app] { app.reopen(); });
    listener.listen();
    return qapp.exec();
}
