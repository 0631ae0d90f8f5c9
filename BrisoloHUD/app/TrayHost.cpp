/*
 * Finds out where a tray icon can go and writes the answer to the trace. The session bus is asked
 * first, then the X server; the choice of tray is made from those answers alone, without asking
 * again. A question on the bus that fails counts as "no", so the caller sees no error.
 */
#include "app/TrayHost.h"

#include "base/Trace.h"
#include "card/x11/X11Desktop.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QSystemTrayIcon>

namespace brisolo {

namespace {

constexpr char kWatcher[] = "org.kde.StatusNotifierWatcher";
// A watcher that does not answer at once is as good as none for a tray icon.
constexpr int kAskMs = 2000;

} // namespace

TrayHosts findTrayHosts()
{
    TrayHosts hosts;
    const QDBusConnection bus = QDBusConnection::sessionBus();
    if (bus.isConnected() && bus.interface()) {
        hosts.watcher = bus.interface()->isServiceRegistered(QString::fromLatin1(kWatcher));
        if (hosts.watcher) {
            QDBusMessage get = QDBusMessage::createMethodCall(
                QString::fromLatin1(kWatcher), QStringLiteral("/StatusNotifierWatcher"),
                QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
            get << QString::fromLatin1(kWatcher) << QStringLiteral("IsStatusNotifierHostRegistered");
            // Blocks the calling thread until the reply or the timeout. An error or a timeout is
            // not a ReplyMessage, and the arguments are tested before front() is read; either way
            // the host counts as not registered.
            const QDBusMessage reply = bus.call(get, QDBus::Block, kAskMs);
            hosts.hostRegistered = reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty()
                && reply.arguments().front().value<QDBusVariant>().variant().toBool();
        }
    }
    hosts.xembed = X11Desktop::xembedTray();
    return hosts;
}

TrayKind trayKind(const TrayHosts& hosts)
{
    if (hosts.watcher && hosts.hostRegistered)
        return TrayKind::StatusNotifierItem;
    // An empty xembed counts as no tray. A watcher without a host also gets this far, so an XEmbed
    // tray can still be chosen.
    if (hosts.xembed.value_or(false))
        return TrayKind::XEmbed;
    return TrayKind::None;
}

const char* trayKindName(TrayKind kind)
{
    switch (kind) {
    case TrayKind::StatusNotifierItem: return "StatusNotifierItem";
    case TrayKind::XEmbed: return "XEmbed";
    case TrayKind::None: return "none";
    }
    Q_UNREACHABLE();
}

void traceTrayHosts()
{
    // Checked first because findTrayHosts() can block for up to two seconds on a silent watcher.
    if (!traceTray().isDebugEnabled())
        return;
    const TrayHosts hosts = findTrayHosts();
    qCDebug(traceTray, "icon to %s (watcher %s, host %s, XEmbed tray %s; Qt sees a tray: %s)",
            trayKindName(trayKind(hosts)), hosts.watcher ? "yes" : "no", hosts.hostRegistered ? "yes" : "no",
            hosts.xembed ? (*hosts.xembed ? "yes" : "no") : "n/a",
            QSystemTrayIcon::isSystemTrayAvailable() ? "yes" : "no");
}

} // namespace brisolo
