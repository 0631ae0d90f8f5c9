/*
 * Walks the entries recursively, making an action for each item and hanging one shared key filter
 * on the root menu and its submenus. The filter is a child of the root, so it goes with the menus
 * and the actions it points to. Actions hold copies of the entries' functions, so the entry list
 * may be dropped once the menu is built.
 */
#include "app/MenuBuilder.h"

#include <QKeyEvent>
#include <QMenu>

namespace brisolo {

namespace {

// Qt's shortcut map does not see keys while a popup menu holds the keyboard,
// so the shown key equivalents (Ctrl+Q) are matched here, in every submenu.
class MenuShortcuts : public QObject {
public:
    explicit MenuShortcuts(QObject* parent) : QObject(parent) {}
    QList<QAction*> actions;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (e->type() != QEvent::KeyPress)
            return QObject::eventFilter(watched, e);
        const auto* k = static_cast<QKeyEvent*>(e);
        const QKeySequence pressed(k->keyCombination());
        for (QAction* a : std::as_const(actions)) {
            if (a->isEnabled() && a->shortcut() == pressed) {
                a->trigger();
                // True swallows the key, so the menu does not handle it as well; unmatched keys
                // return false and still move through or choose items.
                return true;
            }
        }
        return false;
    }
};

void fill(QMenu* menu, const QList<MenuEntry>& entries, MenuShortcuts* shortcuts)
{
    // An open submenu gets the key presses itself, so a filter on the root alone would miss them.
    menu->installEventFilter(shortcuts);
    for (const MenuEntry& e : entries) {
        switch (e.kind) {
        case MenuEntry::Kind::Separator:
            menu->addSeparator();
            break;
        case MenuEntry::Kind::Submenu:
            fill(menu->addMenu(e.title), e.submenu, shortcuts);
            break;
        case MenuEntry::Kind::Item: {
            QAction* a = menu->addAction(e.title);
            a->setCheckable(e.checkable);
            a->setChecked(e.checked);
            a->setEnabled(e.enabled());
            a->setShortcut(e.shortcut);
            if (!e.shortcut.isEmpty())
                shortcuts->actions << a;
            if (e.run)
                QObject::connect(a, &QAction::triggered, a, [run = e.run] { run(); });
            break;
        }
        }
    }
}

} // namespace

std::unique_ptr<QMenu> buildMenu(const QList<MenuEntry>& entries)
{
    auto menu = std::make_unique<QMenu>();
    fill(menu.get(), entries, new MenuShortcuts(menu.get()));
    return menu;
}

} // namespace brisolo
