// When the HUD is on screen. It comes up with the first update of a ride and
// leaves after kLiveWindow without one; the user can hide it until the feed
// has been quiet for more than kQuietPeriod, or call it up for about a minute.
//
// States: Waiting (not live, window off), Live (window on), Hidden
// (hiddenUntilQuiet, not live, window off). The model's `live` mirrors
// whether the window is on screen; every operation here changes both together.
#pragma once

#include "state/Model.h"

#include <functional>

namespace brisolo {

class HudWindow;
struct RideState;

// Seconds since some fixed moment, never going back: a silence measured on
// the wall clock would jump with every change of the system time.
using Clock = std::function<Seconds()>;
Seconds steadyClock();

class Intake {
public:
    // Shown while the silence is strictly below this.
    static constexpr Seconds kLiveWindow = 8.0;
    // A hidden HUD comes back only after a silence strictly above this.
    static constexpr Seconds kQuietPeriod = 30.0;
    // showNow moves lastAt this far ahead: up for kShowAhead + kLiveWindow without a feed.
    static constexpr Seconds kShowAhead = 52.0;

    Intake(Model& model, HudWindow& window, Clock clock = steadyClock);

    // One ride update from the feed.
    void got(const RideState& state);
    // Runs once a second while the card is on screen (the model's live): only
    // then can the passing of time change anything. Shows or hides, never
    // resizes.
    void watchdog();
    // "Hide until the next ride".
    void hideNow();
    // "Show it now (to place it)".
    void showNow();

    bool hiddenUntilQuiet() const { return hiddenUntilQuiet_; }

private:
    Model& model_;
    HudWindow& window_;
    Clock clock_;
    bool hiddenUntilQuiet_ = false;
};

} // namespace brisolo
