// Baseline for memory and intake: a bare Qt program with a tray icon, a
// small frameless window and a WebSocket server that only counts messages.
// With "text", the window also shows the last message in the default font,
// which brings in the font stack a HUD cannot do without.
//   bare_tray PORT [text]
#include <QApplication>
#include <QLabel>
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

    const bool withText = argc > 2 && QByteArray(argv[2]) == "text";
    QLabel* label = withText ? new QLabel : nullptr;
    QWidget* window = label ? label : new QWidget;
    window->setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    if (label)
        label->setWordWrap(true);
    window->resize(400, 200);
    window->show();

    long messages = 0;
    QWebSocketServer server(QStringLiteral("bare"), QWebSocketServer::NonSecureMode);
    QObject::connect(&server, &QWebSocketServer::newConnection, [&] {
        while (QWebSocket* s = server.nextPendingConnection()) {
            QObject::connect(s, &QWebSocket::textMessageReceived, [&](const QString& text) {
                if (label)
                    label->setText(text);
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
