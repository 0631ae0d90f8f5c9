#include "shell/Main.h"

#include "snapshot/Snapshot.h"
#include "state/Model.h"
#include "state/SettingsStore.h"

#include <QCoreApplication>

int Main::run(int argc, char** argv)
{
    if (readSnapshotRequest(argumentList(argc, argv)))
        return runSnapshot(argc, argv);

    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("brisolo-hud"));
    SettingsStore store;
    Model model(store);
    return app.exec();
}
