// When the layer surface sends what, decided apart from the protocol: the
// place (offset and size) asked for and the wl_display.sync after the commit
// that carries it, which tells when the compositor has taken it; when to draw
// and at what size; and the one frame at a time asked of the compositor.
//
// A new size is committed only with a buffer of that size, and a drawing
// waits for the frame in flight. An update and a new place asked for in the
// same turn of the event loop (a ride update that grows the card) make one
// drawing, at the new size.
#pragma once

#include <QPoint>
#include <QSize>

#include <optional>
#include <utility>
#include <vector>

struct wl_callback;

namespace wayland {

class PlacementTracker {
public:
    // A wl_display.sync, known here only by its address; its owner is the surface.
    using Sync = const wl_callback*;

    // What the surface sends now.
    enum class Step {
        Nothing,  // nothing yet: it goes with a later drawing
        Commit,   // a commit without a new buffer
        Draw,     // a drawing and its commit
        DrawSoon, // a drawing once this turn's calls are done
    };

    // Mapped at `offset`, `size` large, by a first commit without a buffer.
    void mapped(QPoint offset, QSize size);
    void unmapped() { *this = {}; }
    // The compositor configured the surface (only the first one counts).
    Step configured();

    // Placed again; `Nothing` when the place is unchanged too.
    Step place(QPoint offset, QSize size);
    bool samePlace(QPoint offset, QSize size) const { return offset == offset_ && size == size_; }
    // State other than the place changed (the input region).
    Step changed() const;
    // Part of the picture changed.
    Step update();
    // The frame in flight was shown; a buffer was released.
    Step frameDone();
    Step released() const;

    // A drawing may start now.
    bool mayDraw() const;
    // A drawing starts; it is committed at the size returned.
    QSize drawing();
    // A commit goes out: the offset a sync sent after it confirms, when the
    // commit carries a new place.
    std::optional<QPoint> committing();
    void syncSent(Sync sync, QPoint offset) { syncs_.emplace_back(sync, offset); }
    // The compositor answered `sync`, so it took what was committed before;
    // returns the syncs done with (the answered one and any older).
    std::vector<Sync> synced(Sync sync);

    QPoint offset() const { return offset_; }
    QSize size() const { return size_; }
    // The offset pointer events are relative to: the last one taken.
    QPoint placedOffset() const { return placedOffset_; }

private:
    QPoint offset_;
    QSize size_;
    QPoint placedOffset_;
    bool configured_ = false;
    // Something to draw.
    bool dirty_ = false;
    bool inFlight_ = false;
    // A new size waits for a buffer of its size.
    bool resizing_ = false;
    // A place asked for and not yet committed.
    bool placeToCommit_ = false;
    // Offsets committed and not yet known taken, oldest first.
    std::vector<std::pair<Sync, QPoint>> syncs_;
};

} // namespace wayland
