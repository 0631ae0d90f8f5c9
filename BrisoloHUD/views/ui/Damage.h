// What must be painted again when one drawing replaces another of the same
// size: the places where they differ. An op that stands unchanged at the same
// place in both leaves the same pixels, so only the bounds of ops that differ
// (where the old one was and where the new one goes) are damaged. Ops are
// matched by their place in the list; an op inserted early makes every later
// one differ, which costs paint but never leaves a stale pixel.
#pragma once

#include "views/ui/DrawList.h"

#include <QRegion>

namespace ui {

// In the drawings' coordinates, grown to whole pixels at any device pixel
// ratio. Empty when nothing differs.
QRegion damage(const DrawList& before, const DrawList& after);

} // namespace ui
