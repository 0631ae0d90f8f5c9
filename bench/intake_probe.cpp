// The running HUD under a flood: the real App (window, tray, listener,
// watchdog) in this process, a flooding client in another. Counts how often
// the HUD window repaints and how long a right click waits for the menu.
//   intake_probe FLOOD_BINARY MESSAGES [RATE_HZ]      (needs an X display)
#include "app/App.h"
#include "card/x11/HUDPanel.h"
#include "feed/Server.h"
#include "program/SessionPlatform.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMenu>
#include <QMouseEvent>
#include <QProcess>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace brisolo;

namespace {

class PaintCounter : public QObject {
public:
    long paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

} // namespace

int main(int argc, char** argv)
{
    QApplication qapp(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    if (argc < 3) {
        std::fprintf(stderr, "usage: intake_probe FLOOD_BINARY MESSAGES\n");
        return 2;
    }
    SessionPlatform platform;
    App app(platform);
    app.launch();
    // Measured on the X11 window (Xvfb has no Wayland compositor), found
    // among the program's windows as the user's desktop would.
    HUDPanel* panel = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* p = qobject_cast<HUDPanel*>(w))
            panel = p;
    if (!panel) {
        std::fprintf(stderr, "intake_probe: the HUD is not an X11 window here\n");
        return 2;
    }
    PaintCounter counter;
    panel->installEventFilter(&counter);

    QProcess flood;
    flood.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QElapsedTimer clock;
    std::vector<long> paintsPerSecond;
    std::vector<double> menuWaitsMs;
    long lastPaints = 0;
    qint64 lastSampleNs = 0;

    QTimer sampler;
    sampler.setInterval(1000);
    QObject::connect(&sampler, &QTimer::timeout, [&] {
        // A starved timer fires late: count per second of real time.
        const qint64 now = clock.nsecsElapsed();
        paintsPerSecond.push_back(long(double(counter.paints - lastPaints) * 1e9 / double(now - lastSampleNs)));
        std::printf("  t=%5.1f s  repaints/s %ld\n", double(now) / 1e9, paintsPerSecond.back());
        lastPaints = counter.paints;
        lastSampleNs = now;
        // A right press posted behind the flood: how long until the menu
        // opens? Of the program's menus, the card's is the one it opens.
        QList<QMenu*> menus;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* m = qobject_cast<QMenu*>(w))
                menus << m;
        if (menus.isEmpty() || !panel->isVisible())
            return;
        auto* waited = new QElapsedTimer;
        waited->start();
        auto conns = std::make_shared<QList<QMetaObject::Connection>>();
        for (QMenu* menu : menus)
            *conns << QObject::connect(menu, &QMenu::aboutToShow, [&, waited, conns, menu] {
                menuWaitsMs.push_back(double(waited->nsecsElapsed()) / 1e6);
                delete waited;
                for (const QMetaObject::Connection& c : *conns)
                    QObject::disconnect(c);
                QTimer::singleShot(0, menu, &QMenu::close);
            });
        const QPointF local(40, 40);
        QCoreApplication::postEvent(panel,
                                    new QMouseEvent(QEvent::MouseButtonPress, local, panel->mapToGlobal(local),
                                                    Qt::RightButton, Qt::RightButton, Qt::NoModifier));
    });

    QObject::connect(&flood, &QProcess::finished, [&] {
        const double secs = double(clock.nsecsElapsed()) / 1e9;
        sampler.stop();
        const QByteArray out = flood.readAllStandardOutput().trimmed();
        std::vector<long> full(paintsPerSecond.begin(), paintsPerSecond.end());
        std::sort(full.begin(), full.end());
        std::sort(menuWaitsMs.begin(), menuWaitsMs.end());
        std::printf("flood: %s\n", out.constData());
        std::printf("intake: %.0f messages/s over %.2f s\n", std::atof(argv[2]) / secs, secs);
        if (!full.empty())
            std::printf("repaints per second while flooded: min %ld, median %ld, max %ld (%zu samples)\n",
                        full.front(), full[full.size() / 2], full.back(), full.size());
        if (!menuWaitsMs.empty())
            std::printf("menu opened after a right press: median %.1f ms, worst %.1f ms (%zu presses)\n",
                        menuWaitsMs[menuWaitsMs.size() / 2], menuWaitsMs.back(), menuWaitsMs.size());
        else
            std::printf("menu: never opened during the flood\n");
        qapp.quit();
    });

    QTimer::singleShot(500, [&] {
        clock.start();
        sampler.start();
        QStringList args{QString::number(brisolo::Server::kPort), QString::fromLocal8Bit(argv[2])};
        if (argc > 3)
            args << QString::fromLocal8Bit(argv[3]);
        flood.start(QString::fromLocal8Bit(argv[1]), args);
    });
    return qapp.exec();
}
