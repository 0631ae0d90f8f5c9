// Passes on only the newest ride update, once the event loop comes round.
// A burst of messages read in one turn then costs one fit of the window and
// one paint instead of one each; nothing on screen is lost, since the HUD only
// ever shows the newest numbers. Every message is still read and decoded.
#pragma once

#include "feed/RideState.h"

#include <QObject>

#include <functional>
#include <optional>

namespace brisolo {

class LatestUpdate : public QObject {
public:
    using Deliver = std::function<void(const RideState&)>;

    explicit LatestUpdate(Deliver deliver, QObject* parent = nullptr);

    // Keeps `state`, replacing one still waiting; the first waiting update
    // schedules the delivery. Destroying this drops a waiting update.
    void push(RideState state);

private:
    void deliver();

    Deliver deliver_;
    std::optional<RideState> waiting_;
};

} // namespace brisolo
