// The panel's first row: the large power, heart-rate and cadence tiles,
// bottom-aligned.
#pragma once

#include "state/Blocks.h"
#include "views/ui/View.h"

namespace brisolo {

struct PanelValues;
struct RideState;

ui::View topRow(const RideState& s, const PanelValues& v, Blocks drawn);

} // namespace brisolo
