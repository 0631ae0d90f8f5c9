// Which of the panel's optional blocks are drawn, decided afresh at every
// drawing. A block not drawn takes no room and no spacing. The power tile
// is always drawn.
#pragma once

#include "feed/RideState.h"
#include "state/Blocks.h"

namespace brisolo {

struct PanelBlocks {
    bool hr = true;
    bool cad = true;
    bool workout = true; // the workout box: a workout runs and "workout" is shown
    bool stats = true;   // time, speed and distance
    bool wbal = true;

    bool bottomRow() const { return stats || wbal; }

    static PanelBlocks of(const RideState& s, Blocks hidden);

    bool operator==(const PanelBlocks&) const = default;
};

} // namespace brisolo
