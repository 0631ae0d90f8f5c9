// "--snapshot": draws the HUD once with sample numbers into a PNG and ends.
// Needs no display, and creates no window, tray icon, socket or timer.
#pragma once

#include "base/Result.h"
#include "feed/RideState.h"
#include "snapshot/SnapshotRequest.h"
#include "state/CardSettings.h"

#include <QImage>

namespace brisolo {

// The whole mode, for the request the command line made: 0 when the PNG was
// written, else one line on standard error and 1.
int runSnapshot(const SnapshotRequest& request, int argc, char** argv);

// The backdrop and the panel at two pixels per point; a failure when the
// picture would be too large.
Result<QImage> renderSnapshot(const RideState& ride, const CardSettings& card);

// Renders and writes `r`; a failure when nothing was written (a scale that is
// not a positive number up to the setting's limit included).
Result<void> writeSnapshot(const SnapshotRequest& r);

} // namespace brisolo
