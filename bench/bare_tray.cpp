// Baseline for memory and intake: a bare Qt program with a tray icon, a
// small frameless window and a WebSocket server that only counts messages.
//   bare_tray PORT
#include <QApplication>
#include <QMenu>
#include <QPainter>
#include <QSystemTrayIcon>
#include <QWebSocket>
#include <QWebSocketServer>
#include <QWidget>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    app.setQuitOnLastWindowClosed(false);
    const quint16 port = argc > 1 ? quint16(std::atoi(argv[1])) : 47630;

    QPixmap pm(32, 32);
    pm.fill(Qt::darkGreen);
    QSystemTrayIcon tray{QIcon(pm)};
    QMenu menu;
    menu.addAction(QStringLiteral("Quit"), &app, &QApplication::quit);
    tray.setContextMenu(&menu);
    tray.show();

    QWidget window(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    window.resize(400, 200);
    window.show();

    long messages = 0;
    QWebSocketServer server(QStringLiteral("bare"), QWebSocketServer::NonSecureMode);
    QObject::connect(&server, &QWebSocketServer::newConnection, [&] {
        while (QWebSocket* s = server.nextPendingConnection()) {
            QObject::connect(s, &QWebSocket::textMessageReceived, [&](const QString&) {
                if (++messages % 100000 == 0)
                    std::fprintf(stderr, "bare_tray: %ld messages\n", messages);
            });
            QObject::connect(s, &QWebSocket::disconnected, s, &QObject::deleteLater);
        }
    });
    if (!server.listen(QHostAddress::LocalHost, port))
        return 1;
    return app.exec();
}
