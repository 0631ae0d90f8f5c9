#include "views/PanelBlocks.h"


namespace brisolo {

PanelBlocks PanelBlocks::of(const RideState& s, Blocks hidden)
{
    return {.hr = shows(hidden, Block::HeartRate),
            .cad = shows(hidden, Block::Cadence),
            .workout = s.workout && shows(hidden, Block::Workout),
            .stats = shows(hidden, Block::Stats),
            .wbal = shows(hidden, Block::WBal)};
}

} // namespace brisolo
