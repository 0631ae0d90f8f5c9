#include "shell/Main.h"

#include "feed/Server.h"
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
    // Until there is a window to show them, ride updates only reach the model.
    Server server([&model](const RideState& s) { model.setState(s); });
    server.start();
    return app.exec();
}
