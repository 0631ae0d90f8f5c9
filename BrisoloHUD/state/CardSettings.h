// The settings the card is drawn with, as the model holds them: each within
// its row's limits (Settings.h).
#pragma once

#include "state/Blocks.h"
#include "state/Settings.h"

namespace brisolo {

struct CardSettings {
    double opacity = setting::opacity.fallback;
    double scale = setting::scale.fallback;
    Blocks hidden;

    bool operator==(const CardSettings&) const = default;
};

} // namespace brisolo
