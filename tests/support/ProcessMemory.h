// This process's resident memory, as Linux counts it, for tests that check a
// hostile peer cannot make it grow without bound.
#pragma once

#include <QtGlobal>

namespace processmemory {

// AddressSanitizer keeps freed memory in quarantine and pads every block, so
// resident sizes say nothing useful about the program under it.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kMeaningful = false;
#else
constexpr bool kMeaningful = true;
#endif

// Resident set size now, in bytes (VmRSS); -1 when it cannot be read.
qint64 resident();
// The highest resident size since the last resetPeak() (VmHWM), in bytes.
qint64 peak();
// Starts the peak afresh from the current resident size; false when the
// kernel does not allow it.
bool resetPeak();

} // namespace processmemory
