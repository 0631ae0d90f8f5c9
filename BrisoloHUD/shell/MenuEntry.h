// The status menu as plain data: what each item says, does and shows. Built
// fresh from the model after every command; turned into QMenus by MenuBuilder.
#pragma once

#include <QKeySequence>
#include <QList>
#include <QString>
#include <QVariant>

namespace brisolo {

enum class MenuCommand { None, SetOpacity, SetScale, ToggleBlock, HideNow, ShowNow, ToggleLock, Quit };

struct MenuEntry {
    enum class Kind { Item, Separator, Submenu };

    Kind kind = Kind::Item;
    QString title;
    MenuCommand command = MenuCommand::None;
    // The chosen value handed to the command: a number or a block key.
    QVariant value;
    // Choices in the submenus show a check state; other items none.
    bool checkable = false;
    bool checked = false;
    QKeySequence shortcut;
    QList<MenuEntry> submenu;

    // An item with neither a command nor a submenu cannot be chosen.
    bool enabled() const { return kind == Kind::Submenu || command != MenuCommand::None; }
};

} // namespace brisolo
