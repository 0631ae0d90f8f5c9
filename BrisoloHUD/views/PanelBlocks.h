// Which of the panel's blocks are drawn, decided afresh at every drawing. A
// block not drawn takes no room and no spacing. The power tile is always
// drawn; the workout box only while a workout runs and it is not hidden.
#pragma once

#include "feed/RideState.h"
#include "state/Blocks.h"

namespace brisolo {

Blocks drawnBlocks(const RideState& s, Blocks hidden);

} // namespace brisolo
