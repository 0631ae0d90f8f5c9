// The status menu's items from the model's state: a pure function, so the
// menu's titles, order and check marks can be checked without a display.
#pragma once

#include "shell/MenuEntry.h"

namespace brisolo {

class Model;

namespace statusmenu {

// The first line: whether a ride is live.
QString statusLine(bool live);

// A choice carries the check mark when the current value lies strictly
// within this of it.
inline constexpr double kMatchTolerance = 0.01;

QList<MenuEntry> build(const Model& m);

} // namespace statusmenu

} // namespace brisolo
