// Turns the menu data into a QMenu whose items call back with their command.
#pragma once

#include "shell/MenuEntry.h"

#include <functional>
#include <memory>

class QMenu;

namespace brisolo {

using MenuRunner = std::function<void(MenuCommand, const QVariant&)>;

std::unique_ptr<QMenu> buildMenu(const QList<MenuEntry>& entries, const MenuRunner& run);

} // namespace brisolo
