// The program's only output for failures. The tray application may have no
// terminal, so its failures go to the system log and to standard error, where
// a user who started it from a terminal sees them as well; an answer to the
// command line goes to standard error alone, to the user who typed it.
#pragma once

#include "base/Result.h"

#include <QString>

namespace brisolo {

// One line to the system log and to standard error.
void logError(const QString& line);

// One line to standard error.
void printError(const QString& line);

// logError with why `r` failed; nothing when it did not.
void logIfFailed(const Result<void>& r);

} // namespace brisolo
