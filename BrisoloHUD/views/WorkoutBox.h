// The workout box: the step's target, the time left in the interval and
// what comes next, over a thin bar of the step's progress, on a faint
// rounded box whose outline lights amber near the step's end (stepEnding).
// It is as wide as it is offered; its natural width is that of the step row.
#pragma once

#include "views/ui/View.h"

namespace brisolo {

struct PanelValues;
struct RideState;

ui::View workoutBox(const RideState& s, const PanelValues& v);

} // namespace brisolo
