// Baseline for memory and intake: a bare Qt program with a tray icon, a
// small frameless window and a WebSocket server that only counts messages.
// With "text", the window also shows the last message in the default font,
// which brings in the font stack a HUD cannot do without. With "number", it
// repaints one number (the message count) for every message, the least a
// live display can do.
//   bare_tray PORT [text|number]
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

namespace {

class NumberWindow : public QWidget {
public:
    void show(long n)
    {
        n_ = n;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(rect(), QColor(12, 17, 27));
        p.setPen(Qt::white);
        QFont f = p.font();
        f.setPointSize(40);
        p.setFont(f);
        p.drawText(rect(), Qt::AlignCenter, QString::number(n_));
    }

private:
    long n_ = 0;
};

} // namespace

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

    const QByteArray mode = argc > 2 ? QByteArray(argv[2]) : QByteArray();
    QLabel* label = mode == "text" ? new QLabel : nullptr;
    NumberWindow* number = mode == "number" ? new NumberWindow : nullptr;
    QWidget* window = label ? label : number ? number : new QWidget;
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
                if (number)
                    number->show(messages + 1);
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
