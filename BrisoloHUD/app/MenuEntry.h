// The status menu as plain data: what each item says, does and shows. Built
// fresh from the model after every command; turned into QMenus by MenuBuilder.
#pragma once

#include <QKeySequence>
#include <QList>
#include <QString>

#include <functional>

namespace brisolo {

struct MenuEntry {
    enum class Kind { Item, Separator, Submenu };

    Kind kind = Kind::Item;
    QString title;
    // What choosing the item does.
    std::function<void()> run;
    // Choices in the submenus show a check state; other items none.
    bool checkable = false;
    bool checked = false;
    QKeySequence shortcut;
    QList<MenuEntry> submenu;

    // An item that does nothing cannot be chosen.
    bool enabled() const { return kind == Kind::Submenu || bool(run); }
};

} // namespace brisolo
