// The one observable object the HUD is drawn from. Every assignment to a
// published field emits changed() once the new value is stored, equal value
// or not; lastAt is plain. The settings it holds are always within their
// rows' limits (Settings.h): it reads them through the store, and its setters
// hold what they are given to the same limits.
#pragma once

#include "feed/RideState.h"
#include "state/CardSettings.h"

#include <QObject>

#include <optional>

namespace brisolo {

class SettingsStore;

// Seconds on a clock that only goes forward (see Intake's Clock).
using Seconds = double;

class Model : public QObject {
    Q_OBJECT
public:
    // Reads setting::opacity, setting::hiddenBlocks, setting::scale,
    // setting::locked and setting::stream from the store, once.
    explicit Model(const SettingsStore& store, QObject* parent = nullptr);

    const RideState& state() const { return state_; }
    bool live() const { return live_; }
    // What the card is drawn with.
    const CardSettings& card() const { return card_; }
    double opacity() const { return card_.opacity; }
    Blocks hidden() const { return card_.hidden; }
    double scale() const { return card_.scale; }
    bool locked() const { return locked_; }
    // Whether the card is shared with streaming software.
    bool streaming() const { return streaming_; }

    void setState(const RideState& s);
    void setLive(bool v);
    void setOpacity(double v);
    void setHidden(Blocks v);
    void setScale(double v);
    void setLocked(bool v);
    void setStreaming(bool v);

    // Whether the block is drawn; one that cannot be hidden (see Blocks.h)
    // always is.
    bool shows(Block b) const;

    // When the last update came; nothing before the first.
    std::optional<Seconds> lastAt;

signals:
    void changed();

private:
    RideState state_;
    bool live_ = false;
    CardSettings card_;
    bool locked_ = false;
    bool streaming_ = false;
};

} // namespace brisolo
