// brisolo-sim: a stand-in for the training application, for trying the HUD
// without a ride. See --help.
#include "Player.h"
#include "RideScript.h"
#include "SimOptions.h"
#include "StopSignals.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("brisolo-sim"));

    QString message;
    bool wantedHelp = false;
    const std::optional<SimOptions> options = parseSimOptions(app.arguments(), &message, &wantedHelp);
    // No options means either help, printed to stdout with exit code 0, or a usage error, printed
    // to stderr with code 2.
    if (!options) {
        std::fprintf(wantedHelp ? stdout : stderr, "%s\n", qPrintable(message.trimmed()));
        return wantedHelp ? 0 : 2;
    }

    const RideScript script(options->language);
    Player player(script, *options);
    StopSignals stopSignals;
    QObject::connect(&stopSignals, &StopSignals::requested, &player, &Player::stop);
    // Queued so that the exit waits for the event loop: if finished came during start(), a direct
    // exit() would run before exec() and have no effect.
    QObject::connect(&player, &Player::finished, &app, [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
    player.start();
    return app.exec();
}
