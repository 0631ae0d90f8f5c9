// The tray as today's desktops have it (KDE Plasma 6 has no other): a
// StatusNotifierItem watcher and a host in one, on a test desktop's own
// session bus, reading each item and its menu (dbusmenu) as a panel does.
// Qt's tray icon takes this path when the watcher is on the bus at start.
#pragma once

#include <QImage>
#include <QList>
#include <QPoint>
#include <QString>
#include <QThread>
#include <QVariantMap>

#include <memory>
#include <optional>

class SniWatcher;

class StatusNotifierHost {
public:
    struct Item {
        QString service; // the bus name to call
        QString path;    // the item's object
        qint64 pid = 0;  // of the process that owns `service`
    };

    // One entry of an item's menu and, for a submenu, its entries.
    struct MenuNode {
        int id = 0;
        QVariantMap properties;
        QList<MenuNode> children;

        // The text shown: dbusmenu marks a mnemonic with "_" and writes "__"
        // for an underscore.
        QString label() const;
        bool separator() const;
        // -1 without a check mark, else 0 or 1.
        int checked() const;
        // The key equivalent as the menu shows it ("Control+q"), empty if none.
        QString shortcut() const;
        // The first entry, depth first, whose label is `text`.
        const MenuNode* find(const QString& text) const;
    };

    // Takes the watcher's and a host's well-known names on the bus at `address`.
    explicit StatusNotifierHost(const QString& address);
    ~StatusNotifierHost();
    StatusNotifierHost(const StatusNotifierHost&) = delete;
    StatusNotifierHost& operator=(const StatusNotifierHost&) = delete;

    bool ok() const { return error_.isEmpty(); }
    QString error() const { return error_; }

    // What the watcher lists now (RegisteredStatusNotifierItems, read over
    // the bus as a host reads it): items whose owner has left are gone.
    QList<Item> items() const;
    // The item of that process, if it registered one.
    std::optional<Item> itemOf(qint64 pid) const;

    // One of the item's org.kde.StatusNotifierItem properties, as sent:
    // simple types as themselves, structures as QDBusArgument.
    QVariant property(const Item& item, const QString& name) const;
    QString toolTipTitle(const Item& item) const;
    // IconPixmap: the sizes the item offers.
    QList<QImage> icon(const Item& item) const;

    // The whole menu (GetLayout from the root), or nothing if the item has none.
    std::optional<MenuNode> menu(const Item& item) const;
    // What a host says before it shows a (sub)menu: AboutToShow.
    bool aboutToShow(const Item& item, int id) const;
    // A click on a menu entry (Event "clicked"); false if the call failed.
    bool click(const Item& item, int id) const;
    // A left click on the icon, at a screen point (Activate).
    bool activate(const Item& item, QPoint at) const;

private:
    QString error_;
    QString connection_; // our connection's name in QtDBus
    QThread thread_;
    // Lives in thread_: it answers the item's calls while the test thread is
    // busy or blocked (Qt asks the watcher synchronously when the program starts).
    SniWatcher* watcher_ = nullptr;
};
