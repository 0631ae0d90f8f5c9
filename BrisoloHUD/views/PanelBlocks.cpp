#include "views/PanelBlocks.h"

#include "state/Model.h"

namespace brisolo {

PanelBlocks PanelBlocks::of(const Model& m)
{
    return {.hr = m.shows(Block::HeartRate),
            .cad = m.shows(Block::Cadence),
            .workout = m.state().workout && m.shows(Block::Workout),
            .stats = m.shows(Block::Stats),
            .wbal = m.shows(Block::WBal)};
}

} // namespace brisolo
