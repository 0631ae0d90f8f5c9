// "--snapshot": draws the HUD once with sample numbers into a PNG and ends.
// Needs no display, and creates no window, tray icon, socket or timer.
#pragma once

#include "feed/RideState.h"
#include "snapshot/SnapshotRequest.h"
#include "state/CardSettings.h"

#include <QImage>

namespace brisolo {

// The whole mode, from the command line: 0 when the PNG was written, else one
// line on standard error and 1.
int runSnapshot(int argc, char** argv);

// The backdrop and the panel at two pixels per point; a null image with a
// reason when the picture would be too large.
QImage renderSnapshot(const RideState& ride, const CardSettings& card, QString* error);

// Renders and writes `r`; false with a reason when nothing was written (a
// scale that is not a positive number up to the setting's limit included).
bool writeSnapshot(const SnapshotRequest& r, QString* error);

} // namespace brisolo
