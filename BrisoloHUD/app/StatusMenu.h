// The status menu's items from the model's state, each holding what choosing
// it does: the menu's titles, order and check marks can be checked without a
// display, and its items run against any Commands.
#pragma once

#include "app/MenuEntry.h"
#include "state/HudWindow.h"

#include <memory>

class QMenu;

namespace brisolo {

class Commands;
class Model;

namespace statusmenu {

// The first line: whether a ride is live.
QString statusLine(bool live);

// A choice carries the check mark when the current value lies strictly
// within this of it.
inline constexpr double kMatchTolerance = 0.01;

// A screen's item: its connector name, its model where the platform tells
// it, and its size.
QString screenTitle(const ScreenChoice& screen);

QList<MenuEntry> build(const Model& m, Commands& commands);

// The menu itself, for the tray and for the card: its first line is
// retitled as it opens, or it would still say "Waiting" over a HUD showing a
// ride. Both go before `m` and `commands` do.
std::unique_ptr<QMenu> menu(const Model& m, Commands& commands);

} // namespace statusmenu

} // namespace brisolo
