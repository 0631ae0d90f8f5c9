/*
 * Builds the status menu as a list of plain entries from what the model reports at that moment.
 * build puts the status line, the submenus and the single commands in their order; choices turns a
 * table of numbers into checkable entries, and blocks does the same for kBlocks. Nothing is kept
 * between calls, so the check marks are as old as the list and a changed model needs a new build.
 */
#include "shell/StatusMenu.h"

#include "state/Blocks.h"
#include "state/Model.h"
#include "state/Settings.h"

#include <cmath>

namespace brisolo {

namespace statusmenu {

namespace {

// One row of a choice submenu. The number becomes the entry's value, so a single command serves
// the whole table.
struct Choice {
    const char16_t* title;
    double value;
};

// Walked in this order; "See-through" (the default) comes before "Light".
constexpr Choice kBackgrounds[] = {
    {u"Solid", 0.95}, {u"See-through", setting::opacity.fallback}, {u"Light", 0.6}, {u"Barely there", 0.35}};
constexpr Choice kSizes[] = {{u"Small", 0.8}, {u"Normal", 1.0}, {u"Large", 1.25}, {u"Extra large", 1.5}};

MenuEntry item(const QString& title, MenuCommand command = MenuCommand::None)
{
    MenuEntry e;
    e.title = title;
    e.command = command;
    return e;
}

MenuEntry separator()
{
    MenuEntry e;
    e.kind = MenuEntry::Kind::Separator;
    return e;
}

MenuEntry submenu(const QString& title, QList<MenuEntry> items)
{
    MenuEntry e = item(title);
    e.kind = MenuEntry::Kind::Submenu;
    e.submenu = std::move(items);
    return e;
}

template <std::size_t N>
QList<MenuEntry> choices(const Choice (&table)[N], MenuCommand command, double current)
{
    QList<MenuEntry> out;
    for (const Choice& c : table) {
        MenuEntry e = item(QString::fromUtf16(c.title), command);
        e.value = c.value;
        e.checkable = true;
        // Compared with a tolerance, since a fraction need not equal the literal exactly. A scale
        // of 1.005 is 0.005 from 1.0 and checks Normal; 1.1 is near no row, so no size is checked.
        e.checked = std::abs(current - c.value) < kMatchTolerance;
        out << e;
    }
    return out;
}

QList<MenuEntry> blocks(const Model& m)
{
    QList<MenuEntry> out;
    for (const BlockEntry& b : kBlocks) {
        const QString key = QString::fromUtf16(b.key);
        // A block that cannot be hidden has an item without a command.
        MenuEntry e = item(QString::fromUtf16(b.title), b.hideable ? MenuCommand::ToggleBlock : MenuCommand::None);
        // The key tells which block is meant, as the rows that can be hidden share one command.
        e.value = key;
        e.checkable = true;
        e.checked = m.shows(b.block);
        out << e;
    }
    return out;
}

} // namespace

QString statusLine(bool live)
{
    return live ? QStringLiteral("Riding: showing the numbers") : QStringLiteral("Waiting for a ride in Brisolo\u2026");
}

QList<MenuEntry> build(const Model& m)
{
    MenuEntry quit = item(QStringLiteral("Quit Brisolo HUD"), MenuCommand::Quit);
    quit.shortcut = QKeySequence(Qt::CTRL | Qt::Key_Q);
    MenuEntry lock = item(QStringLiteral("Lock in place"), MenuCommand::ToggleLock);
    lock.checkable = true;
    lock.checked = m.locked();

    return {
        item(statusLine(m.live())),
        separator(),
        submenu(QStringLiteral("Background"), choices(kBackgrounds, MenuCommand::SetOpacity, m.opacity())),
        submenu(QStringLiteral("Size"), choices(kSizes, MenuCommand::SetScale, m.scale())),
        submenu(QStringLiteral("Show"), blocks(m)),
        item(QStringLiteral("Hide until the next ride"), MenuCommand::HideNow),
        item(QStringLiteral("Show it now (to place it)"), MenuCommand::ShowNow),
        lock,
        separator(),
        quit,
    };
}

} // namespace statusmenu

} // namespace brisolo
