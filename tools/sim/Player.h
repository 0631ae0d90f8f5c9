// Plays a RideScript to the HUD over one WebSocket: connects, sends an update
// per tick while connected, and waits and reconnects while nobody listens.
// The ride clock only runs while a HUD receives it, so nothing is skipped.
#pragma once

#include "RideScript.h"
#include "SimOptions.h"

#include <QObject>
#include <QTimer>
#include <QWebSocket>

class Player : public QObject {
    Q_OBJECT
public:
    Player(const RideScript& script, const SimOptions& options, QObject* parent = nullptr);

    void start();
    // Ends politely: closes the connection if there is one, then `finished`.
    void stop();

signals:
    void finished();

private:
    void connectNow();
    void onConnected();
    void onUnconnected();
    void tick();
    void send();
    void say(const QString& line);

    const RideScript& script_;
    SimOptions options_;
    QWebSocket socket_;
    QTimer ticks_;
    QTimer retry_;
    double ride_ = 0;
    double end_ = 0;
    bool stopping_ = false;
    bool waitingSaid_ = false;
};
