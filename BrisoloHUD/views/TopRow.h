// The panel's first row: the large power, heart-rate and cadence tiles,
// bottom-aligned.
#pragma once

#include "views/ui/View.h"

namespace brisolo {

struct PanelBlocks;
struct PanelValues;
struct RideState;

ui::View topRow(const RideState& s, const PanelValues& v, const PanelBlocks& b);

} // namespace brisolo
