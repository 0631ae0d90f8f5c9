// The programs a test drives, asked for through tests/tools.txt: the one list
// that CI checks scripts/setup.sh --tests installs on a machine that has
// nothing. A tool missing from the list, or from this machine, is a failure.
#pragma once

#include <QString>
#include <QStringList>

namespace testtools {

// Empty when every tool is listed and installed; else one line saying which
// are not and what to do.
QString missing(const QStringList& tools);

} // namespace testtools
