// What a desktop test started without holding its process: services a
// session bus activated, daemons that forked away from their parent. Each
// inherits the runtime folder the test made for that desktop, so the folder
// in a process's environment tells the test's own from anyone else's.
#pragma once

#include <QList>
#include <QString>

namespace leftovers {

// Live processes whose environment sets XDG_RUNTIME_DIR to `folder`; this
// process is never among them.
QList<qint64> under(const QString& folder);

// Asks each of them to end, kills what is still there after two seconds,
// and returns once none is left (or ten seconds have passed).
void end(const QString& folder);

} // namespace leftovers
