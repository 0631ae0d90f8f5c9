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

struct Choice {
    const char16_t* title;
    double value;
};

// Walked in this order; "See-through" (the default) comes before "Light".
constexpr Choice kBackgrounds[] = {
    {u"Solid", 0.95}, {u"See-through", setting::opacity.fallback}, {u"Light", 0.6}, {u"Barely there", 0.35}};
constexpr Choice kSizes[] = {
    {u"Small", 0.8}, {u"Normal", setting::scale.fallback}, {u"Large", 1.25}, {u"Extra large", 1.5}};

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

MenuEntry submenu(const QString& title, QList<MenuEntry> items)
{
    MenuEntry e = item(title);
    e.kind = MenuEntry::Kind::Submenu;
    e.submenu = std::move(items);
    return e;
}

template <std::size_t N>
QList<MenuEntry> choices(const Choice (&table)[N], Commands& commands, void (Commands::*set)(double), double current)
{
    QList<MenuEntry> out;
    for (const Choice& c : table) {
        MenuEntry e = item(QString::fromUtf16(c.title), [&commands, set, v = c.value] { (commands.*set)(v); });
        e.checkable = true;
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
        MenuEntry e = item(QString::fromUtf16(b.title));
        if (b.hideable)
            e.run = [&commands, block = b.block] { commands.toggleBlock(block); };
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

QList<MenuEntry> build(const Model& m, Commands& commands)
{
    MenuEntry quit = item(QStringLiteral("Quit Brisolo HUD"), [&commands] { commands.quit(); });
    quit.shortcut = QKeySequence(Qt::CTRL | Qt::Key_Q);
    MenuEntry lock = item(QStringLiteral("Lock in place"), [&commands] { commands.toggleLock(); });
    lock.checkable = true;
    lock.checked = m.locked();
    MenuEntry stream = item(QCoreApplication::translate("StatusMenu", "Share with streaming software"),
                            [&commands] { commands.toggleStreaming(); });
    stream.checkable = true;
    stream.checked = m.streaming();

    return {
        item(statusLine(m.live())),
        separator(),
        submenu(QStringLiteral("Background"), choices(kBackgrounds, commands, &Commands::setOpacity, m.opacity())),
        submenu(QStringLiteral("Size"), choices(kSizes, commands, &Commands::setScale, m.scale())),
        submenu(QStringLiteral("Show"), blocks(m, commands)),
        item(QStringLiteral("Hide until the next ride"), [&commands] { commands.hideNow(); }),
        item(QStringLiteral("Show it now (to place it)"), [&commands] { commands.showNow(); }),
        lock,
        item(QStringLiteral("Show or hide with a key\u2026"), [&commands] { commands.askForKey(); }),
        stream,
        separator(),
        quit,
    };
}

std::unique_ptr<QMenu> menu(const Model& m, Commands& commands)
{
    std::unique_ptr<QMenu> out = buildMenu(build(m, commands));
    QMenu* menu = out.get();
    QObject::connect(menu, &QMenu::aboutToShow, menu, [menu, &m] {
        if (QAction* line = menu->actions().value(0))
            line->setText(statusLine(m.live()));
    });
    return out;
}

} // namespace statusmenu

} // namespace brisolo
