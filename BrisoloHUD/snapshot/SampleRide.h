// The built-in numbers the snapshot draws: a steady ride, or a workout step.
#pragma once

#include "feed/RideState.h"

namespace brisolo {

RideState sampleRide(bool workout);

} // namespace brisolo
