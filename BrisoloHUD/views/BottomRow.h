// The panel's last row, bottom-aligned: time, speed and distance cells, then
// the W′bal block, which takes whatever width the row has beyond the cells'
// own (with a minimum of its own).
#pragma once

#include "views/ui/View.h"

namespace brisolo {

struct PanelBlocks;
struct PanelValues;
struct RideState;

ui::View bottomRow(const RideState& s, const PanelValues& v, const PanelBlocks& b);

} // namespace brisolo
