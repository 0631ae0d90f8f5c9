// The panel's last row, bottom-aligned and 14 apart: time, speed and
// distance cells, then the W′bal block, which takes whatever width the row
// has beyond the cells' own (at least 70).
#pragma once

#include "views/ui/View.h"

namespace brisolo {

struct PanelBlocks;
struct PanelValues;
struct RideState;

ui::View bottomRow(const RideState& s, const PanelValues& v, const PanelBlocks& b);

} // namespace brisolo
