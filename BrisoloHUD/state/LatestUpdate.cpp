#include "state/LatestUpdate.h"

#include <QTimer>

namespace brisolo {

LatestUpdate::LatestUpdate(Deliver deliver, QObject* parent) : QObject(parent), deliver_(std::move(deliver)) {}

void LatestUpdate::push(RideState state)
{
    // A zero-time step is a queued call, so it runs ahead of the pending
    // paint (posted at low priority): the paint sees the fitted window.
    if (!waiting_)
        QTimer::singleShot(0, this, &LatestUpdate::deliver);
    waiting_ = std::move(state);
}

void LatestUpdate::deliver()
{
    if (!waiting_)
        return;
    const RideState state = std::move(*waiting_);
    waiting_.reset();
    deliver_(state);
}

} // namespace brisolo
