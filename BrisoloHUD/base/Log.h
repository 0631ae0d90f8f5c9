// The program's only output for failures. The tray application may have no
// terminal, so its failures go to the system log and to standard error, where
// a user who started it from a terminal sees them as well; an answer to the
// command line goes to standard error alone, to the user who typed it.
//
// A line never names the program: standard error shows it after
// "brisolo-hud: ", the system log after "Brisolo HUD: ", filed under the
// program's name.
#pragma once

#include "base/Result.h"

#include <QString>

namespace brisolo {

// One line to the system log and to standard error.
void logError(const QString& line);

// logError at the system log's warning level: something went wrong and the
// program goes on as before.
void logWarning(const QString& line);

// One line to standard error.
void printError(const QString& line);

// logError with why `r` failed; nothing when it did not.
void logIfFailed(const Result<void>& r);

// From now on Qt's own warnings go to the log as logWarning's lines, and its
// critical and fatal messages as logError's; the trace's debug and info
// lines (base/Trace.h) go to standard error alone, as printError's; other
// debug and info lines go where they went before; Qt's tray's warning that an
// X11-only signal is missing is dropped. Installing it again changes nothing.
void logQtMessages();

} // namespace brisolo
