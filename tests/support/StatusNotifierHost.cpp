/*
 * Plays both desktop sides of the tray protocol on a session bus: the watcher that items register
 * with and the host that reads and operates them. The constructor opens one connection for each
 * side, runs the watcher in its own thread and leaves a message in error_ at the first step that
 * fails. After that the host works by blocking D-Bus calls: items() asks the watcher for its list,
 * and the other methods take an Item from it and talk to that item's service or to its menu.
 */
#include "StatusNotifierHost.h"

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusContext>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusReply>
#include <QDBusServiceWatcher>
#include <QDBusVariant>
#include <QMetaObject>
#include <QtEndian>

#include <atomic>

namespace {

// The same text serves as the watcher's bus name and as its interface name.
const QString kWatcherName = QStringLiteral("org.kde.StatusNotifierWatcher");
const QString kWatcherPath = QStringLiteral("/StatusNotifierWatcher");
const QString kItemInterface = QStringLiteral("org.kde.StatusNotifierItem");
const QString kMenuInterface = QStringLiteral("com.canonical.dbusmenu");
// The limit holds for each call; a method that makes several can take longer.
constexpr int kCallTimeoutMs = 5000;

// Blocks until the reply comes. A failure or timeout comes back as an error message, so callers
// compare the reply's type with ReplyMessage.
QDBusMessage call(const QString& connection, const QString& service, const QString& path, const QString& interface,
                  const QString& method, const QVariantList& args = {})
{
    QDBusMessage m = QDBusMessage::createMethodCall(service, path, interface, method);
    m.setArguments(args);
    return QDBusConnection(connection).call(m, QDBus::Block, kCallTimeoutMs);
}

// An invalid QVariant stands for any failure, which callers then see as an empty string, an empty
// list or a failed conversion.
QVariant readProperty(const QString& connection, const QString& service, const QString& path,
                      const QString& interface, const QString& name)
{
    const QDBusMessage reply = call(connection, service, path, QStringLiteral("org.freedesktop.DBus.Properties"),
                                    QStringLiteral("Get"), {interface, name});
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return {};
    // Get wraps the value in a D-Bus variant, which has to be taken off first.
    return reply.arguments().first().value<QDBusVariant>().variant();
}

// a(iiay): ARGB32 in network byte order, one image per size.
QList<QImage> pixmaps(const QDBusArgument& arg)
{
    QList<QImage> out;
    arg.beginArray();
    while (!arg.atEnd()) {
        int width = 0;
        int height = 0;
        QByteArray bytes;
        arg.beginStructure();
        arg >> width >> height >> bytes;
        arg.endStructure();
        // The structure has been read to its end by now, so skipping a bad image leaves the next
        // one readable. A 16 by 16 image needs exactly 1024 bytes.
        if (width <= 0 || height <= 0 || bytes.size() != qsizetype(width) * height * 4)
            continue;
        QImage image(width, height, QImage::Format_ARGB32);
        for (int y = 0; y < height; ++y) {
            auto* line = reinterpret_cast<quint32*>(image.scanLine(y));
            // The bytes come as alpha, red, green, blue; ff 20 40 60 becomes 0xff204060, the form
            // Format_ARGB32 keeps in a 32-bit pixel.
            for (int x = 0; x < width; ++x)
                line[x] = qFromBigEndian<quint32>(bytes.constData() + (qsizetype(y) * width + x) * 4);
        }
        out << image;
    }
    arg.endArray();
    return out;
}

// (ia{sv}av), each child a variant holding the same structure.
StatusNotifierHost::MenuNode menuNode(const QDBusArgument& arg)
{
    StatusNotifierHost::MenuNode node;
    arg.beginStructure();
    arg >> node.id >> node.properties;
    arg.beginArray();
    while (!arg.atEnd()) {
        QDBusVariant child;
        arg >> child;
        // Recurses once per menu level, keeping the children in the order sent.
        node.children << menuNode(child.variant().value<QDBusArgument>());
    }
    arg.endArray();
    arg.endStructure();
    return node;
}

} // namespace

// The watcher's side: items register here and are listed until their owner
// leaves the bus.
class SniWatcher : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.StatusNotifierWatcher")
    Q_PROPERTY(QStringList RegisteredStatusNotifierItems READ registeredItems)
    Q_PROPERTY(bool IsStatusNotifierHostRegistered READ hostRegistered)
    Q_PROPERTY(int ProtocolVersion READ protocolVersion)

public:
    QStringList registeredItems() const { return items_; }
    bool hostRegistered() const { return true; } // this host
    int protocolVersion() const { return 0; }

    // In the watcher's own thread, before its name is taken.
    bool listen(const QString& connection)
    {
        QDBusConnection bus(connection);
        // Made here and not before the move to the thread, because a child object has to live in
        // its parent's thread.
        owners_ = new QDBusServiceWatcher(this);
        owners_->setConnection(bus);
        owners_->setWatchMode(QDBusServiceWatcher::WatchForUnregistration);
        connect(owners_, &QDBusServiceWatcher::serviceUnregistered, this, [this](const QString& service) {
            owners_->removeWatchedService(service);
            // Walks a copy, since the loop removes from items_. One bus name can own several
            // items: ":1.42/A" and ":1.42/B" both go when ":1.42" leaves.
            for (const QString& item : QStringList(items_)) {
                if (item.section('/', 0, 0) == service) {
                    items_.removeAll(item);
                    emit StatusNotifierItemUnregistered(item);
                }
            }
        });
        // Exporting the slots makes the two Register calls reachable, the properties readable and
        // the signals visible on the bus.
        return bus.registerObject(kWatcherPath, this,
                                  QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllProperties
                                      | QDBusConnection::ExportAllSignals);
    }

public slots:
    // An item names its bus name, or (some toolkits) only its object path,
    // leaving the bus name to be the caller's.
    void RegisterStatusNotifierItem(const QString& serviceOrPath)
    {
        // From the caller ":1.42", "/Tray" becomes ":1.42/Tray"; the name "org.example.App"
        // becomes "org.example.App/StatusNotifierItem". message() is meaningful only during a call
        // that came over D-Bus.
        const bool isPath = serviceOrPath.startsWith('/');
        const QString service = isPath ? message().service() : serviceOrPath;
        const QString item = service + (isPath ? serviceOrPath : QStringLiteral("/StatusNotifierItem"));
        // Registering the same item again changes nothing and sends no second signal.
        if (service.isEmpty() || items_.contains(item))
            return;
        items_ << item;
        owners_->addWatchedService(service);
        emit StatusNotifierItemRegistered(item);
    }

    // The host's name is not kept: hostRegistered() is true from the start.
    void RegisterStatusNotifierHost(const QString&) { emit StatusNotifierHostRegistered(); }

signals:
    void StatusNotifierItemRegistered(const QString& item);
    void StatusNotifierItemUnregistered(const QString& item);
    void StatusNotifierHostRegistered();
    void StatusNotifierHostUnregistered();

private:
    QStringList items_; // "bus name" + "object path"
    QDBusServiceWatcher* owners_ = nullptr;
};

// Takes out the underscores that mark access keys: "_Quit" gives "Quit", "a__b" gives "a_b", and a
// single one at the end is dropped.
QString StatusNotifierHost::MenuNode::label() const
{
    const QString text = properties.value(QStringLiteral("label")).toString();
    QString out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == '_') {
            // Stepping over the second underscore keeps it from being read as a marker of its own.
            if (i + 1 < text.size() && text[i + 1] == '_')
                out += text[++i];
            continue;
        }
        out += text[i];
    }
    return out;
}

bool StatusNotifierHost::MenuNode::separator() const
{
    return properties.value(QStringLiteral("type")).toString() == QLatin1String("separator");
}

int StatusNotifierHost::MenuNode::checked() const
{
    // -1 means the item is no toggle. A toggle gives its own state, 1 for on and 0 for off, and 0
    // as well when it sends none.
    if (properties.value(QStringLiteral("toggle-type")).toString().isEmpty())
        return -1;
    return properties.value(QStringLiteral("toggle-state")).toInt();
}

QString StatusNotifierHost::MenuNode::shortcut() const
{
    // aas: key combinations, each a list of modifiers and the key.
    const QVariant v = properties.value(QStringLiteral("shortcut"));
    // A nested array arrives as a QDBusArgument still to be read; an absent property does not
    // convert, and gives an empty text.
    if (!v.canConvert<QDBusArgument>())
        return {};
    const QDBusArgument arg = v.value<QDBusArgument>();
    QStringList combinations;
    arg.beginArray();
    while (!arg.atEnd()) {
        QStringList keys;
        arg >> keys;
        // Control and Q become "Control+Q"; further combinations follow after a comma.
        combinations << keys.join('+');
    }
    arg.endArray();
    return combinations.join(QStringLiteral(", "));
}

// Searches depth first, this node before its children, by the label without access key marks, so
// "Quit" finds "_Quit". The pointer leads into this tree and lasts only as long as the tree does.
const StatusNotifierHost::MenuNode* StatusNotifierHost::MenuNode::find(const QString& text) const
{
    if (label() == text)
        return this;
    for (const MenuNode& child : children)
        if (const MenuNode* found = child.find(text))
            return found;
    return nullptr;
}

StatusNotifierHost::StatusNotifierHost(const QString& address)
{
    // Qt keeps connections by name for the whole process, so each host needs a name of its own to
    // get a connection of its own.
    static std::atomic<int> count{0};
    connection_ = QStringLiteral("brisolo-tray-%1").arg(++count);
    // Two connections: calls from the host's connection to the watcher's go
    // over the bus, to the watcher's thread, never straight into it.
    const QString watcherConnection = connection_ + QStringLiteral("-watcher");
    QDBusConnection watcherBus = QDBusConnection::connectToBus(address, watcherConnection);
    QDBusConnection hostBus = QDBusConnection::connectToBus(address, connection_);
    if (!watcherBus.isConnected() || !hostBus.isConnected()) {
        error_ = QStringLiteral("no connection to the session bus at ") + address;
        return;
    }
    // It has no parent, since an object with one cannot be moved to another thread.
    watcher_ = new SniWatcher;
    watcher_->moveToThread(&thread_);
    // The watcher is deleted in its own thread as that thread finishes, which the destructor
    // brings about.
    QObject::connect(&thread_, &QThread::finished, watcher_, &QObject::deleteLater);
    thread_.start();
    bool listening = false;
    // Blocking keeps the captured locals alive and the result ready for the test below. The thread
    // must already be running, or this would wait forever.
    QMetaObject::invokeMethod(
        watcher_, [&] { listening = watcher_->listen(watcherConnection); }, Qt::BlockingQueuedConnection);
    if (!listening) {
        error_ = QStringLiteral("the watcher's object could not be registered");
        return;
    }
    // The name comes after the object, so whoever sees the name finds the object answering. This
    // fails when another watcher holds the name.
    if (!watcherBus.registerService(kWatcherName)) {
        error_ = QStringLiteral("could not take ") + kWatcherName + QStringLiteral(": ")
                 + watcherBus.lastError().message();
        return;
    }
    // A host announces itself by a name of its own, then to the watcher.
    const QString host = QStringLiteral("org.kde.StatusNotifierHost-%1").arg(QCoreApplication::applicationPid());
    if (!hostBus.registerService(host)) {
        error_ = QStringLiteral("could not take ") + host;
        return;
    }
    // This thread blocks here while the watcher's thread answers; on one thread the call would
    // wait for itself.
    const QDBusMessage reply =
        call(connection_, kWatcherName, kWatcherPath, kWatcherName, QStringLiteral("RegisterStatusNotifierHost"), {host});
    if (reply.type() != QDBusMessage::ReplyMessage)
        error_ = QStringLiteral("the watcher did not take the host: ") + reply.errorMessage();
}

StatusNotifierHost::~StatusNotifierHost()
{
    // The thread ends first, so the watcher is gone before its connection is dropped. After an
    // early failure the thread never started, and wait() returns at once.
    thread_.quit();
    thread_.wait();
    QDBusConnection::disconnectFromBus(connection_);
    QDBusConnection::disconnectFromBus(connection_ + QStringLiteral("-watcher"));
}

QList<StatusNotifierHost::Item> StatusNotifierHost::items() const
{
    QList<Item> out;
    // A failed read gives an empty list, the same as no items.
    const QStringList listed =
        readProperty(connection_, kWatcherName, kWatcherPath, kWatcherName, QStringLiteral("RegisteredStatusNotifierItems"))
            .toStringList();
    QDBusConnectionInterface* bus = QDBusConnection(connection_).interface();
    for (const QString& entry : listed) {
        // Splits at the first slash: ":1.42/Tray" gives service ":1.42" and path "/Tray". Without
        // a slash, left(-1) returns the whole entry and the default path is used.
        const qsizetype slash = entry.indexOf('/');
        Item item{entry.left(slash), slash < 0 ? QStringLiteral("/StatusNotifierItem") : entry.mid(slash), 0};
        // The pid stays 0 when the bus cannot tell it, for instance because the owner has just
        // left.
        const QDBusReply<uint> pid = bus->servicePid(item.service);
        if (pid.isValid())
            item.pid = pid.value();
        out << item;
    }
    return out;
}

std::optional<StatusNotifierHost::Item> StatusNotifierHost::itemOf(qint64 pid) const
{
    // The list is fetched anew on each call, so a caller can poll until the item appears; the
    // first match wins.
    for (const Item& item : items())
        if (item.pid == pid)
            return item;
    return std::nullopt;
}

QVariant StatusNotifierHost::property(const Item& item, const QString& name) const
{
    return readProperty(connection_, item.service, item.path, kItemInterface, name);
}

QString StatusNotifierHost::toolTipTitle(const Item& item) const
{
    // (sa(iiay)ss): icon name, icon, title, description.
    const QVariant v = property(item, QStringLiteral("ToolTip"));
    if (!v.canConvert<QDBusArgument>())
        return {};
    const QDBusArgument arg = v.value<QDBusArgument>();
    QString iconName;
    QString title;
    QString description;
    arg.beginStructure();
    arg >> iconName;
    // Called only to move the read position past the icons; without it the title would be read
    // from the wrong place.
    pixmaps(arg);
    arg >> title >> description;
    arg.endStructure();
    return title;
}

QList<QImage> StatusNotifierHost::icon(const Item& item) const
{
    const QVariant v = property(item, QStringLiteral("IconPixmap"));
    // An item that offers no pixmaps gives an empty list.
    return v.canConvert<QDBusArgument>() ? pixmaps(v.value<QDBusArgument>()) : QList<QImage>();
}

namespace {

QString menuPath(const QVariant& menu)
{
    const QString path = menu.value<QDBusObjectPath>().path();
    // The path "/" counts as no menu, just like a property that could not be read.
    return path.isEmpty() || path == QLatin1String("/") ? QString() : path;
}

} // namespace

std::optional<StatusNotifierHost::MenuNode> StatusNotifierHost::menu(const Item& item) const
{
    const QString path = menuPath(property(item, QStringLiteral("Menu")));
    if (path.isEmpty())
        return std::nullopt;
    // Asks from the root item 0, to any depth (-1), with an empty list of names meaning all
    // properties.
    const QDBusMessage reply = call(connection_, item.service, path, kMenuInterface, QStringLiteral("GetLayout"),
                                    {0, -1, QStringList()});
    // A good reply holds the layout's revision and then the layout itself, which is the part used.
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().size() != 2)
        return std::nullopt;
    return menuNode(reply.arguments().at(1).value<QDBusArgument>());
}

bool StatusNotifierHost::aboutToShow(const Item& item, int id) const
{
    const QString path = menuPath(property(item, QStringLiteral("Menu")));
    // True means the item answered the call; whether it reported a changed menu is not passed on.
    // Without a menu nothing is sent.
    return !path.isEmpty()
           && call(connection_, item.service, path, kMenuInterface, QStringLiteral("AboutToShow"), {id}).type()
                  == QDBusMessage::ReplyMessage;
}

bool StatusNotifierHost::click(const Item& item, int id) const
{
    const QString path = menuPath(property(item, QStringLiteral("Menu")));
    // The types must match what the Event method takes: an int, a string, a variant and an
    // unsigned timestamp, hence the QDBusVariant and 0u.
    const QVariantList args{id, QStringLiteral("clicked"), QVariant::fromValue(QDBusVariant(0)), 0u};
    // True says that the event was accepted, not what the menu entry then did.
    return !path.isEmpty()
           && call(connection_, item.service, path, kMenuInterface, QStringLiteral("Event"), args).type()
                  == QDBusMessage::ReplyMessage;
}

bool StatusNotifierHost::activate(const Item& item, QPoint at) const
{
    // This goes to the item itself and needs no menu; an error reply or a timeout gives false.
    return call(connection_, item.service, item.path, kItemInterface, QStringLiteral("Activate"), {at.x(), at.y()})
               .type()
           == QDBusMessage::ReplyMessage;
}

#include "StatusNotifierHost.moc"
