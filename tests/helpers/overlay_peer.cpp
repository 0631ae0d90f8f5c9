// Another program that keeps a window above by the same rule as the HUD, to
// show that two of them settle. Shows a small dark override-redirect window
// at the given place and prints "restacks N" whenever its count changes.
//   overlay_peer X Y
#include "card/x11/X11Desktop.h"

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <cstdio>

using namespace brisolo;

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QWidget w(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus
                           | Qt::X11BypassWindowManagerHint);
    w.setAttribute(Qt::WA_ShowWithoutActivating);
    w.setStyleSheet(QStringLiteral("background: #202020"));
    w.setGeometry(argc > 2 ? QString::fromLocal8Bit(argv[1]).toInt() : 0,
                  argc > 2 ? QString::fromLocal8Bit(argv[2]).toInt() : 0, 200, 120);
    const auto desktop = X11Desktop::connect();
    if (!desktop) {
        std::fprintf(stderr, "overlay_peer: needs an X display\n");
        return 1;
    }
    w.show();
    desktop->keepAbove(w.winId());

    int reported = -1;
    QTimer tell;
    QObject::connect(&tell, &QTimer::timeout, [&] {
        if (desktop->restacks() == reported)
            return;
        reported = desktop->restacks();
        std::printf("restacks %d\n", reported);
        std::fflush(stdout);
    });
    tell.start(50);
    return app.exec();
}
