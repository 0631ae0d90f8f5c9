/*
 * Starts from the blocks the user has not hidden, then drops the workout box when the ride has no
 * workout.
 */
#include "views/PanelBlocks.h"

namespace brisolo {

Blocks drawnBlocks(const RideState& s, Blocks hidden)
{
    Blocks drawn;
    for (const BlockEntry& e : kBlocks)
        drawn.setFlag(e.block, shows(hidden, e.block));
    if (!s.workout)
        drawn.setFlag(Block::Workout, false);
    return drawn;
}

} // namespace brisolo
