#include "state/Intake.h"

#include "state/HudWindow.h"

#include <QDateTime>

namespace brisolo {

Seconds wallClock() { return double(QDateTime::currentMSecsSinceEpoch()) / 1000.0; }

Intake::Intake(Model& model, HudWindow& window, Clock clock)
    : model_(model), window_(window), clock_(std::move(clock))
{
}

void Intake::got(const RideState& state)
{
    model_.setState(state);
    // A clock set back makes the silence negative, which counts as fresh.
    const Seconds silence = clock_() - model_.lastAt;
    model_.lastAt = clock_();

    if (hiddenUntilQuiet_) {
        if (!(silence > kQuietPeriod))
            return; // still the ride the user hid it in
        hiddenUntilQuiet_ = false;
    }
    if (!model_.live()) {
        model_.setLive(true);
        window_.orderFront();
    }
    // Every update: the texts may have grown or shrunk.
    window_.setFrame(keepBottomLeft(window_.frame(), window_.fittingSize()));
}

void Intake::watchdog()
{
    const Seconds silence = clock_() - model_.lastAt;
    const bool shown = silence < kLiveWindow && !hiddenUntilQuiet_;
    if (shown == model_.live())
        return;
    model_.setLive(shown);
    if (shown)
        window_.orderFront();
    else
        window_.orderOut();
}

void Intake::hideNow()
{
    hiddenUntilQuiet_ = true;
    model_.setLive(false);
    window_.orderOut();
}

void Intake::showNow()
{
    hiddenUntilQuiet_ = false;
    model_.lastAt = clock_() + kShowAhead;
    model_.setLive(true);
    window_.orderFront();
}

} // namespace brisolo
