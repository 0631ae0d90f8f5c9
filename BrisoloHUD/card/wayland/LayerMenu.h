// The card's menu where Qt runs on Wayland beside the card's own connection:
// a popup of Qt's belongs to Qt's connection and cannot be a popup of the
// card, so the program shows the QMenu's items itself, as popups of the
// card's layer surface (and of each other for submenus), drawn with Qt's
// style as a QMenu draws them. The pointer picks an item as it would in a
// QMenu: a submenu opens when its row is hovered, an item runs on the
// release of a press over it, and a click anywhere else ends the menu (the
// compositor ends the popups).
#pragma once

#include <QPointer>
#include <QRect>
#include <QSize>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class QAction;
class QMenu;
class QPainter;
struct zwlr_layer_surface_v1;

namespace wayland {
class Connection;
class Popup;
struct PointerEvent;
} // namespace wayland

namespace brisolo {

// One level of the menu laid out as Qt's style lays a QMenu out: the rows
// of its visible items, in its own logical units.
struct MenuLevel {
    struct Row {
        QPointer<QAction> action;
        QRect rect;
    };
    QPointer<QMenu> menu;
    std::vector<Row> rows;
    QSize size;
    int hovered = -1;

    static MenuLevel of(QMenu& menu);
    void paint(QPainter& p) const;
    // The row under `at`, or -1.
    int rowAt(QPointF at) const;
    // Whether a row runs an item when chosen (not a separator, a submenu or
    // a disabled item).
    bool choosable(int row) const;
};

class LayerMenu {
public:
    explicit LayerMenu(wayland::Connection& connection);
    ~LayerMenu();
    LayerMenu(const LayerMenu&) = delete;
    LayerMenu& operator=(const LayerMenu&) = delete;

    // Opens `menu` at `at` (the layer surface's logical units), grabbing the
    // pointer with the press `serial`; false where no popup can be made.
    bool open(QMenu& menu, zwlr_layer_surface_v1* layer, QPoint at, double scale, std::uint32_t serial);
    void close();
    bool isOpen() const { return !levels_.empty(); }

    // A pointer event: true when it was over one of the menu's popups.
    bool pointer(const wayland::PointerEvent& e);

private:
    struct Open;
    void hover(std::size_t level, int row);
    void openSubmenu(std::size_t level, int row);
    void closeFrom(std::size_t level);
    void choose(std::size_t level, int row);

    wayland::Connection& connection_;
    std::vector<std::unique_ptr<Open>> levels_;
    double scale_ = 1;
    std::uint32_t serial_ = 0;
    bool pressed_ = false;
};

} // namespace brisolo
