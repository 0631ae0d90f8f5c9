// Turns the menu data into a QMenu whose items run what their entries hold.
#pragma once

#include "app/MenuEntry.h"

#include <memory>

class QMenu;

namespace brisolo {

std::unique_ptr<QMenu> buildMenu(const QList<MenuEntry>& entries);

} // namespace brisolo
