/*
 * Builds the status menu in two stages: the model and the commands are first read into a list of
 * plain entries, which is then turned into a QMenu. Choosing an entry calls a method of Commands;
 * nothing here changes the model itself. Check marks are worked out while the entries are built,
 * so a later change shows only in a menu built after it. The first line alone is brought up to
 * date as the menu opens.
 */
#include "app/StatusMenu.h"

#include "app/Commands.h"
#include "app/MenuBuilder.h"
#include "state/Blocks.h"
#include "state/Model.h"
#include "state/Settings.h"

#include <QCoreApplication>
#include <QMenu>

#include <cmath>

namespace brisolo {

namespace statusmenu {

namespace {

// The menu's texts, in the language installed (English without one).
QString translated(const char* text) { return QCoreApplication::translate("StatusMenu", text); }

// One row of a submenu of fixed values. QT_TRANSLATE_NOOP only marks a title for translation,
// which lets the tables be constexpr; the lookup happens in choices(), each time a menu is built.
struct Choice {
    const char* title; // English, the source of its translation
    double value;
};

// Walked in this order; "See-through" (the default) comes before "Light".
//: the card's background: how much of what is behind it shows through
constexpr Choice kBackgrounds[] = {{QT_TRANSLATE_NOOP("StatusMenu", "Solid"), 0.95},
                                   {QT_TRANSLATE_NOOP("StatusMenu", "See-through"), setting::opacity.fallback},
                                   {QT_TRANSLATE_NOOP("StatusMenu", "Light"), 0.6},
                                   {QT_TRANSLATE_NOOP("StatusMenu", "Barely there"), 0.35}};
//: the card's size
constexpr Choice kSizes[] = {{QT_TRANSLATE_NOOP("StatusMenu", "Small"), 0.8},
                             {QT_TRANSLATE_NOOP("StatusMenu", "Normal"), setting::scale.fallback},
                             {QT_TRANSLATE_NOOP("StatusMenu", "Large"), 1.25},
                             {QT_TRANSLATE_NOOP("StatusMenu", "Extra large"), 1.5}};

// Without `run` the entry's enabled() is false, which is how the status line and a block that
// cannot be hidden come out as items that can't be chosen.
MenuEntry item(const QString& title, std::function<void()> run = {})
{
    MenuEntry e;
    e.title = title;
    e.run = std::move(run);
    return e;
}

MenuEntry separator()
{
    MenuEntry e;
    e.kind = MenuEntry::Kind::Separator;
    return e;
}

// `run` stays empty here, yet the entry can be opened: enabled() is true for a submenu whatever it
// holds.
MenuEntry submenu(const QString& title, QList<MenuEntry> items)
{
    MenuEntry e = item(title);
    e.kind = MenuEntry::Kind::Submenu;
    e.submenu = std::move(items);
    return e;
}

// The setter comes as a member pointer, so one function serves both the opacity and the scale.
template <std::size_t N>
QList<MenuEntry> choices(const Choice (&table)[N], Commands& commands, void (Commands::*set)(double), double current)
{
    QList<MenuEntry> out;
    for (const Choice& c : table) {
        MenuEntry e = item(translated(c.title), [&commands, set, v = c.value] { (commands.*set)(v); });
        e.checkable = true;
        // Doubles are matched within a tolerance: an opacity of 0.605 is 0.005 from "Light" (0.6)
        // and checks it, while 0.62 is 0.02 away and does not. A value near no row leaves the
        // whole submenu unchecked.
        e.checked = std::abs(current - c.value) < kMatchTolerance;
        out << e;
    }
    return out;
}

QList<MenuEntry> blocks(const Model& m, Commands& commands)
{
    QList<MenuEntry> out;
    for (const BlockEntry& b : kBlocks) {
        // A block that cannot be hidden has an item that does nothing.
        MenuEntry e = item(blockTitle(b));
        if (b.hideable)
            e.run = [&commands, block = b.block] { commands.toggleBlock(block); };
        e.checkable = true;
        // The check mark tells what is shown, whereas toggleBlock flips the block in the model's
        // set of hidden ones.
        e.checked = m.shows(b.block);
        out << e;
    }
    return out;
}

QList<MenuEntry> screens(const QList<ScreenChoice>& choices, Commands& commands)
{
    QList<MenuEntry> out;
    for (const ScreenChoice& s : choices) {
        // The id is copied into the lambda because the list of choices belongs to build() and is
        // gone by the time an item is chosen.
        MenuEntry e = item(screenTitle(s), [&commands, id = s.id] { commands.putOnScreen(id); });
        e.checkable = true;
        e.checked = s.current;
        out << e;
    }
    return out;
}

} // namespace

QString screenTitle(const ScreenChoice& screen)
{
    // With no model name the comma goes too: a screen "DP-1" of 1920 by 1080 reads "DP-1
    // (1920×1080)".
    if (screen.id.model.isEmpty())
        return QCoreApplication::translate("StatusMenu", "%1 (%2\u00d7%3)")
            .arg(screen.id.name)
            .arg(screen.size.width())
            .arg(screen.size.height());
    return QCoreApplication::translate("StatusMenu", "%1, %2 (%3\u00d7%4)")
        .arg(screen.id.name, screen.id.model)
        .arg(screen.size.width())
        .arg(screen.size.height());
}

QString statusLine(bool live)
{
    return live ? QCoreApplication::translate("StatusMenu", "Riding: showing the numbers")
                : QCoreApplication::translate("StatusMenu", "Waiting for a ride in Brisolo\u2026");
}

QList<MenuEntry> build(const Model& m, Commands& commands)
{
    MenuEntry quit =
        item(QCoreApplication::translate("StatusMenu", "Quit Brisolo HUD"), [&commands] { commands.quit(); });
    quit.shortcut = QKeySequence(Qt::CTRL | Qt::Key_Q);
    // The item calls a toggle instead of capturing the opposite of today's state, so it acts on
    // what the model holds when it is chosen. The streaming item does the same.
    MenuEntry lock =
        item(QCoreApplication::translate("StatusMenu", "Lock in place"), [&commands] { commands.toggleLock(); });
    lock.checkable = true;
    lock.checked = m.locked();
    MenuEntry stream = item(QCoreApplication::translate("StatusMenu", "Share with streaming software"),
                            [&commands] { commands.toggleStreaming(); });
    stream.checkable = true;
    stream.checked = m.streaming();

    // The status line has to stay the first entry, since menu() retitles the action at index 0.
    QList<MenuEntry> entries{
        item(statusLine(m.live())),
        separator(),
        submenu(QCoreApplication::translate("StatusMenu", "Background"),
                choices(kBackgrounds, commands, &Commands::setOpacity, m.opacity())),
        submenu(QCoreApplication::translate("StatusMenu", "Size"),
                choices(kSizes, commands, &Commands::setScale, m.scale())),
        //: the submenu of the card's blocks, each checked while it is shown
        submenu(QCoreApplication::translate("StatusMenu", "Show"), blocks(m, commands)),
    };
    // With one screen there is nothing to choose.
    if (const QList<ScreenChoice> on = commands.screens(); on.size() >= 2)
        //: the submenu of the screens the card can be put on
        entries << submenu(QCoreApplication::translate("StatusMenu", "Screen"), screens(on, commands));
    return entries + QList<MenuEntry>{
        item(QCoreApplication::translate("StatusMenu", "Hide until the next ride"),
             [&commands] { commands.hideNow(); }),
        item(QCoreApplication::translate("StatusMenu", "Show it now (to place it)"),
             [&commands] { commands.showNow(); }),
        lock,
        item(QCoreApplication::translate("StatusMenu", "Show or hide with a key\u2026"),
             [&commands] { commands.askForKey(); }),
        stream,
        separator(),
        quit,
    };
}

std::unique_ptr<QMenu> menu(const Model& m, Commands& commands)
{
    std::unique_ptr<QMenu> out = buildMenu(build(m, commands));
    QMenu* menu = out.get();
    // The menu is also the connection's context object, so the handler goes when the menu does.
    // The raw pointer stays good after `out` is returned, as only ownership moves. value(0) gives
    // null for a menu without actions, hence the test.
    QObject::connect(menu, &QMenu::aboutToShow, menu, [menu, &m] {
        if (QAction* line = menu->actions().value(0))
            line->setText(statusLine(m.live()));
    });
    return out;
}

} // namespace statusmenu

} // namespace brisolo
