#include "state/Intake.h"

#include "state/HudWindow.h"

#include <chrono>
#include <limits>

namespace brisolo {

namespace {

// Since the last update; without one, longer than any limit.
Seconds silenceSince(const std::optional<Seconds>& lastAt, Seconds now)
{
    return lastAt ? now - *lastAt : std::numeric_limits<Seconds>::infinity();
}

} // namespace

Seconds steadyClock()
{
    return std::chrono::duration<Seconds>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

Intake::Intake(Model& model, HudWindow& window, Clock clock)
    : model_(model), window_(window), clock_(std::move(clock))
{
}

void Intake::got(const RideState& state)
{
    model_.setState(state);
    const Seconds now = clock_();
    // A negative silence (an injected clock that went back) counts as fresh.
    const Seconds silence = silenceSince(model_.lastAt, now);
    model_.lastAt = now;

    if (hiddenUntilQuiet_) {
        if (!(silence > kQuietPeriod))
            return; // still the ride the user hid it in
        hiddenUntilQuiet_ = false;
    }
    if (!model_.live()) {
        model_.setLive(true);
        window_.show();
    }
    // Every update: the texts may have grown or shrunk.
    window_.setGeometry(keepBottomLeft(window_.geometry(), window_.sizeHint()));
}

void Intake::watchdog()
{
    const Seconds silence = silenceSince(model_.lastAt, clock_());
    const bool shown = silence < kLiveWindow && !hiddenUntilQuiet_;
    if (shown == model_.live())
        return;
    model_.setLive(shown);
    if (shown)
        window_.show();
    else
        window_.hide();
}

void Intake::hideNow()
{
    hiddenUntilQuiet_ = true;
    model_.setLive(false);
    window_.hide();
}

void Intake::showNow()
{
    hiddenUntilQuiet_ = false;
    model_.lastAt = clock_() + kShowAhead;
    model_.setLive(true);
    window_.show();
}

} // namespace brisolo
