// The program's only log output: one line to the system log and to standard
// error, so a user who started the program from a terminal sees it as well.
#pragma once

#include <QString>

namespace brisolo {

void logError(const QString& line);

} // namespace brisolo
