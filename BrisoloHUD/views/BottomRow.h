// The panel's last row, bottom-aligned: time, speed and distance cells, then
// the W′bal block, which takes whatever width the row has beyond the cells'
// own (with a minimum of its own).
#pragma once

#include "state/Blocks.h"
#include "views/ui/View.h"

namespace brisolo {

struct PanelValues;
struct RideState;

ui::View bottomRow(const RideState& s, const PanelValues& v, Blocks drawn);

} // namespace brisolo
