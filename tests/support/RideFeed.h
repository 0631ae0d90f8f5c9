// A ride feed as the training application sends it: a real WebSocket client
// on the HUD's port, one JSON object a message.
#pragma once

#include <QWebSocket>

class RideFeed {
public:
    // Connects, waiting up to five seconds; false when nothing listens.
    bool open();
    void send(int power);

private:
    QWebSocket ws_;
};
