// Follows the rider's "Share with streaming software": the stream's port is
// open exactly while the setting is on. A port that cannot be opened is one
// line in the log naming it; the rest of the HUD goes on, and the next time
// the rider turns the setting on it is tried again.
#pragma once

#include "stream/StreamServer.h"

#include <QObject>

namespace brisolo {

class Model;

class Sharing : public QObject {
public:
    explicit Sharing(const Model& model, quint16 port = StreamServer::kPort, QObject* parent = nullptr);

    const StreamServer& server() const { return server_; }

private:
    void follow();

    const Model& model_;
    StreamServer server_;
    bool wanted_ = false;
};

} // namespace brisolo
