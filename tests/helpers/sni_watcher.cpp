// A StatusNotifierItem watcher and host on the session bus at BUS, for
// programs that need a tray where the release packages no XEmbed one (the
// benchmarks): "ready" once its names are taken, then it runs until its
// standard input closes.
//   sni_watcher BUS
#include "StatusNotifierHost.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <cstdio>
#include <unistd.h>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: sni_watcher BUS\n");
        return 2;
    }
    StatusNotifierHost host(QString::fromLocal8Bit(argv[1]));
    if (!host.ok()) {
        std::fprintf(stderr, "sni_watcher: %s\n", qPrintable(host.error()));
        return 1;
    }
    std::printf("ready\n");
    std::fflush(stdout);
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, &app, [&] {
        char buffer[256];
        if (read(STDIN_FILENO, buffer, sizeof buffer) <= 0)
            app.quit();
    });
    return app.exec();
}
