/*
 * Shows a QMenu without opening it: its visible items are measured with the menu's own style into
 * rows, painted into Wayland popups, and chosen from by pointer events. The open popups form a
 * stack, levels_, where each entry after the first is the submenu of a row in the entry before it.
 * Pointer events find their level by surface, light a row there, and open or close the levels
 * above it. A release on a lit row closes the whole stack and then triggers the action.
 */
#include "card/wayland/LayerMenu.h"

#include "wayland/Connection.h"
#include "wayland/Pointer.h"
#include "wayland/Popup.h"

#include <QAction>
#include <QMenu>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionMenuItem>

#include <algorithm>
#include <cmath>

namespace brisolo {

namespace {

// An item's shortcut as a QMenu shows it, after its title.
QString shortcutText(const QAction& a)
{
    return a.shortcut().isEmpty() ? QString() : a.shortcut().toString(QKeySequence::NativeText);
}

// Measuring and painting both build their options here, so the style sizes a row for the same
// text, check mark and shortcut column that it later draws. Measuring passes empty rects and no
// hover.
QStyleOptionMenuItem optionFor(QMenu& menu, QAction& a, const QRect& rect, const QRect& whole, bool hovered,
                               int shortcutWidth)
{
    QStyleOptionMenuItem opt;
    opt.initFrom(&menu);
    opt.palette = menu.palette();
    if (!a.isEnabled())
        opt.palette.setCurrentColorGroup(QPalette::Disabled);
    opt.font = menu.font();
    opt.fontMetrics = QFontMetrics(menu.font());
    // initFrom() takes its state from the menu widget; it is cleared so that a row's look depends
    // on its own action alone.
    opt.state = QStyle::State_None;
    if (a.isEnabled())
        opt.state |= QStyle::State_Enabled;
    if (hovered && a.isEnabled())
        opt.state |= QStyle::State_Selected;
    opt.menuItemType = a.isSeparator() ? QStyleOptionMenuItem::Separator
                       : a.menu()      ? QStyleOptionMenuItem::SubMenu
                                       : QStyleOptionMenuItem::Normal;
    opt.checkType = a.isCheckable() ? QStyleOptionMenuItem::NonExclusive : QStyleOptionMenuItem::NotCheckable;
    opt.checked = a.isChecked();
    // Set for every row, checkable or not, so that a style which leaves room for check marks
    // leaves it in all of them and the titles line up.
    opt.menuHasCheckableItems = true;
    opt.text = a.text();
    // Styles split the text at the tab and draw what follows as the shortcut; without a shortcut
    // no tab is added.
    if (const QString shortcut = shortcutText(a); !shortcut.isEmpty())
        opt.text += QLatin1Char('\t') + shortcut;
    opt.maxIconWidth = 0;
    opt.reservedShortcutWidth = shortcutWidth;
    opt.rect = rect;
    opt.menuRect = whole;
    return opt;
}

int shortcutWidthOf(const QMenu& menu)
{
    const QFontMetrics fm(menu.font());
    int width = 0;
    for (const QAction* a : menu.actions())
        if (a->isVisible())
            width = std::max(width, fm.horizontalAdvance(shortcutText(*a)));
    return width;
}

} // namespace

// Lays the menu out once, as it is now. An action added or shown later gets no row until the menu
// is opened again, while texts, check marks and enabled states are read afresh at each paint.
MenuLevel MenuLevel::of(QMenu& menu)
{
    MenuLevel level;
    level.menu = &menu;
    // Must come before the style and font are read: a widget not yet shown may still lack the font
    // its style or style sheet gives it.
    menu.ensurePolished();
    QStyle* style = menu.style();
    const QFontMetrics fm(menu.font());
    const int frame = style->pixelMetric(QStyle::PM_MenuPanelWidth, nullptr, &menu);
    const int hMargin = style->pixelMetric(QStyle::PM_MenuHMargin, nullptr, &menu);
    const int vMargin = style->pixelMetric(QStyle::PM_MenuVMargin, nullptr, &menu);
    const int shortcutWidth = shortcutWidthOf(menu);

    // As a QMenu measures its items: the text's width and the font's height,
    // grown by the style; every row as wide as the widest, with the shortcuts.
    std::vector<QSize> sizes;
    int widest = 0;
    for (QAction* a : menu.actions()) {
        if (!a->isVisible())
            continue;
        const QSize text = a->isSeparator()
                               ? QSize(2, 2)
                               : QSize(fm.boundingRect(QRect(), Qt::TextSingleLine | Qt::TextShowMnemonic, a->text())
                                           .width(),
                                       fm.height());
        const QStyleOptionMenuItem opt = optionFor(menu, *a, QRect(), QRect(), false, shortcutWidth);
        const QSize size = style->sizeFromContents(QStyle::CT_MenuItem, &opt, text, &menu);
        // `sizes` and level.rows grow together, hidden actions being skipped for both, so the loop
        // below can use one index for the two.
        sizes.push_back(size);
        widest = std::max(widest, size.width());
        level.rows.push_back({a, {}});
    }
    widest += shortcutWidth;
    // With a frame of 1, a vertical margin of 4 and two rows 20 high, the rows start at 5 and 25,
    // y ends at 45, and the level is 45 + 1 + 4 = 50 high.
    int y = frame + vMargin;
    for (std::size_t i = 0; i < level.rows.size(); ++i) {
        level.rows[i].rect = QRect(frame + hMargin, y, widest, sizes[i].height());
        y += sizes[i].height();
    }
    level.size = QSize(widest + 2 * (frame + hMargin), y + frame + vMargin);
    return level;
}

void MenuLevel::paint(QPainter& p) const
{
    if (!menu)
        return;
    QStyle* style = menu->style();
    const QRect whole(QPoint(0, 0), size);
    QStyleOption panel;
    panel.initFrom(menu);
    panel.rect = whole;
    style->drawPrimitive(QStyle::PE_PanelMenu, &panel, &p, menu);
    const int shortcutWidth = shortcutWidthOf(*menu);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        // A row without its action is left blank but keeps its rect, so the rows after it do not
        // move.
        if (!rows[i].action)
            continue;
        const QStyleOptionMenuItem opt =
            optionFor(*menu, *rows[i].action, rows[i].rect, whole, int(i) == hovered, shortcutWidth);
        style->drawControl(QStyle::CE_MenuItem, &opt, &p, menu);
    }
    style->drawPrimitive(QStyle::PE_FrameMenu, &panel, &p, menu);
}

// A row at y 5 and 20 high takes 5 up to but not including 25: 24.6 is still in it, 25.0 is in the
// next. Flooring also keeps -0.5 outside, where a cast alone would make it 0. The margins give -1.
int MenuLevel::rowAt(QPointF at) const
{
    // The point's whole unit: rows meet edge to edge, and a point on that
    // edge belongs to the row below it.
    const QPoint unit(int(std::floor(at.x())), int(std::floor(at.y())));
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (rows[i].rect.contains(unit))
            return int(i);
    return -1;
}

// Takes any index, -1 for no row included. An item with a submenu is not choosable: hovering opens
// it, and a click on it leaves the menu open.
bool MenuLevel::choosable(int row) const
{
    if (row < 0 || row >= int(rows.size()) || !rows[row].action)
        return false;
    const QAction& a = *rows[row].action;
    return !a.isSeparator() && !a.menu() && a.isEnabled();
}

struct LayerMenu::Open {
    MenuLevel level;
    // Declared after `level` so that it is destroyed first: the popup's paint callback reads
    // `level`.
    std::unique_ptr<wayland::Popup> popup;
    // The parent's row whose submenu this is; -1 for the menu itself.
    int fromRow = -1;
};

LayerMenu::LayerMenu(wayland::Connection& connection) : connection_(connection) {}

LayerMenu::~LayerMenu() = default;

// aboutToShow comes before the layout, since its handlers may change the items to be measured. The
// scale and serial are kept for the submenus, which are opened later with the same ones.
bool LayerMenu::open(QMenu& menu, zwlr_layer_surface_v1* layer, QPoint at, double scale, std::uint32_t serial)
{
    close();
    // Its first line is retitled as it opens, as Qt's menu is.
    emit menu.aboutToShow();
    scale_ = scale;
    serial_ = serial;
    // The press that opened the menu does not count, so letting go of it over a row chooses
    // nothing.
    pressed_ = false;
    auto top = std::make_unique<Open>();
    top->level = MenuLevel::of(menu);
    // The paint callback holds this raw pointer. It stays good because the Open lives on the heap:
    // moving its unique_ptr into levels_, or levels_ growing, does not move the object.
    Open* o = top.get();
    top->popup = wayland::Popup::ofLayer(connection_, layer, QRect(at, QSize(1, 1)), wayland::Popup::Side::BelowRight,
                                         top->level.size, scale, serial, [o](QPainter& p) { o->level.paint(p); });
    if (!top->popup)
        return false;
    top->popup->onDone = [this] { close(); };
    levels_.push_back(std::move(top));
    return true;
}

void LayerMenu::close()
{
    // Children first: a popup goes before the one it belongs to.
    while (!levels_.empty())
        levels_.pop_back();
    pressed_ = false;
}

// Leaves `level` entries standing, taking them off the top: closeFrom(1) keeps only the menu
// itself.
void LayerMenu::closeFrom(std::size_t level)
{
    while (levels_.size() > level)
        levels_.pop_back();
}

// Returns false when no open popup has the event's surface, which leaves the event to the caller.
// Events on a popup are used up here even when they do nothing, such as a click on a separator.
bool LayerMenu::pointer(const wayland::PointerEvent& e)
{
    std::size_t level = 0;
    while (level < levels_.size() && (!levels_[level]->popup || levels_[level]->popup->surface() != e.surface))
        ++level;
    if (level == levels_.size())
        return false;
    MenuLevel& here = levels_[level]->level;
    switch (e.kind) {
    case wayland::PointerEvent::Enter:
    case wayland::PointerEvent::MovedTo:
        hover(level, here.rowAt(QPointF(e.x, e.y)));
        break;
    case wayland::PointerEvent::Leave:
        // Onto its open submenu, the row stays lit.
        if (level + 1 >= levels_.size())
            hover(level, -1);
        break;
    case wayland::PointerEvent::Press:
        pressed_ = true;
        break;
    case wayland::PointerEvent::Release:
        // The row lit at the release is the one chosen, whichever row the press was on. choose()
        // destroys `here`, so nothing after it may read the level.
        if (pressed_ && here.choosable(here.hovered))
            choose(level, here.hovered);
        pressed_ = false;
        break;
    case wayland::PointerEvent::MovedBy:
        break;
    }
    return true;
}

void LayerMenu::hover(std::size_t level, int row)
{
    Open& here = *levels_[level];
    if (here.level.hovered != row) {
        here.level.hovered = row;
        here.popup->redraw();
    }
    // Over a margin or off the rows an open submenu stays, so the pointer can cross the gap on its
    // way there.
    if (row < 0)
        return;
    // Another row of this level: a submenu of another one goes.
    if (level + 1 < levels_.size() && levels_[level + 1]->fromRow != row)
        closeFrom(level + 1);
    // With row 2's submenu open, moving to row 3 has just closed it, and row 3's own may open now.
    // Back on row 2 while its submenu is still open, the size check keeps it from being opened
    // twice.
    const MenuLevel::Row& r = here.level.rows[row];
    if (r.action && r.action->menu() && r.action->isEnabled() && levels_.size() == level + 1)
        openSubmenu(level, row);
}

void LayerMenu::openSubmenu(std::size_t level, int row)
{
    Open& parent = *levels_[level];
    QMenu* sub = parent.level.rows[row].action->menu();
    emit sub->aboutToShow();
    auto child = std::make_unique<Open>();
    child->level = MenuLevel::of(*sub);
    child->fromRow = row;
    Open* o = child.get();
    child->popup = wayland::Popup::ofPopup(connection_, *parent.popup, parent.level.rows[row].rect,
                                           wayland::Popup::Side::Beside, child->level.size, scale_, serial_,
                                           [o](QPainter& p) { o->level.paint(p); });
    // The parent level stays open and usable; the next move over this row tries again.
    if (!child->popup)
        return;
    // A submenu that is done ends the whole menu, not just its own level.
    child->popup->onDone = [this] { close(); };
    levels_.push_back(std::move(child));
}

void LayerMenu::choose(std::size_t level, int row)
{
    // The menu goes first: what the item does may rebuild the QMenu it shows.
    const QPointer<QAction> action = levels_[level]->level.rows[row].action;
    // Frees the rows, which is why the action was copied out first; as a QPointer it turns null if
    // the action is deleted meanwhile.
    close();
    if (action)
        action->trigger();
}

} // namespace brisolo
