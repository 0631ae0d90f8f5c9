#include "views/PanelBlocks.h"

#include "state/Blocks.h"
#include "state/Model.h"

namespace brisolo {

PanelBlocks PanelBlocks::of(const Model& m)
{
    const auto shows = [&m](Block b) { return m.shows(blockKey(b)); };
    return {.hr = shows(Block::HeartRate),
            .cad = shows(Block::Cadence),
            .workout = m.state().workout && shows(Block::Workout),
            .stats = shows(Block::Stats),
            .wbal = shows(Block::WBal)};
}

} // namespace brisolo
