#include "wayland/PlacementTracker.h"

namespace wayland {

void PlacementTracker::mapped(QPoint offset, QSize size)
{
    *this = {};
    offset_ = offset;
    size_ = size;
    placedOffset_ = offset;
}

PlacementTracker::Step PlacementTracker::configured()
{
    if (configured_)
        return Step::Nothing;
    configured_ = true;
    dirty_ = true;
    return mayDraw() ? Step::Draw : Step::Nothing;
}

PlacementTracker::Step PlacementTracker::place(QPoint offset, QSize size)
{
    if (samePlace(offset, size))
        return Step::Nothing;
    const bool resized = size != size_;
    offset_ = offset;
    size_ = size;
    placeToCommit_ = true;
    // A resize needs no flag yet, since the first drawing takes the latest size_.
    if (!configured_)
        return Step::Commit; // no buffer before the first configure
    if (resized) {
        resizing_ = true;
        dirty_ = true;
    }
    // Stays set until drawing(), so a mere move after a resize waits too and can't commit the new
    // size with an old buffer.
    if (!resizing_)
        return Step::Commit;
    // An update asked for in this turn is drawn with it.
    return mayDraw() ? Step::DrawSoon : Step::Nothing;
}

PlacementTracker::Step PlacementTracker::changed() const
{
    // A commit now would show the new size without its buffer.
    return resizing_ ? Step::Nothing : Step::Commit;
}

PlacementTracker::Step PlacementTracker::update()
{
    dirty_ = true;
    // A new place may follow in this turn: drawn once both are known.
    return mayDraw() ? Step::DrawSoon : Step::Nothing;
}

PlacementTracker::Step PlacementTracker::frameDone()
{
    inFlight_ = false;
    return mayDraw() ? Step::Draw : Step::Nothing;
}

PlacementTracker::Step PlacementTracker::released() const
{
    return mayDraw() ? Step::Draw : Step::Nothing;
}

bool PlacementTracker::mayDraw() const
{
    return configured_ && dirty_ && !inFlight_ && !size_.isEmpty();
}

QSize PlacementTracker::drawing()
{
    dirty_ = false;
    inFlight_ = true;
    resizing_ = false;
    return size_;
}

std::optional<QPoint> PlacementTracker::committing()
{
    if (!placeToCommit_)
        return std::nullopt;
    // Cleared so that each new place is confirmed by one sync.
    placeToCommit_ = false;
    return offset_;
}

std::vector<PlacementTracker::Sync> PlacementTracker::synced(Sync sync)
{
    std::vector<Sync> done;
    // With syncs for x 10 and then x 20 waiting, an answer to the second returns both and leaves
    // placedOffset_ at 20.
    while (!syncs_.empty()) {
        const auto [s, offset] = syncs_.front();
        syncs_.erase(syncs_.begin());
        done.push_back(s);
        placedOffset_ = offset;
        if (s == sync)
            break;
    }
    return done;
}

} // namespace wayland
