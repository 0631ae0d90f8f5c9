/*
 * Gathers the facts about the running desktop and prints the report. diagnose() settles the
 * display environment, starts Qt, then passes one Diagnosis through the probes, each of which
 * fills its own fields. A probe that fails stores the reason or leaves its fields unset and
 * returns, so the others still run. Who holds the feed port is worked out from the kernel's socket
 * tables and the running copy's open descriptors.
 */
#include "program/DiagnosisProbe.h"

#include "app/TrayHost.h"
#include "card/x11/X11Desktop.h"
#include "feed/Server.h"
#include "program/Diagnosis.h"
#include "program/SessionPlatform.h"
#include "program/SocketFolder.h"
#include "shortcut/PortalTerms.h"
#include "state/SettingsStore.h"
#include "wayland/Connection.h"
#include "wayland/Offered.h"

#include <QApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QLoggingCategory>
#include <QScreen>

#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>

namespace brisolo {

namespace {

// Long enough for a portal that is started on demand.
constexpr int kPortalMs = 5000;
constexpr int kSocketMs = 2000;

void probeWayland(Diagnosis& d)
{
    if (d.waylandDisplay.isEmpty())
        return;
    const brisolo::Result<wayland::Offered> offered = wayland::askOffered();
    if (!offered) {
        d.waylandUnasked = offered.why();
        return;
    }
    d.compositor = offered->server;
    d.layerShell = offered->version("zwlr_layer_shell_v1");
}

void probeSurface(Diagnosis& d)
{
    SurfaceChoice c = SessionPlatform::chooseSurface();
    d.surface = QString::fromLatin1(surfaceName(c.kind));
    d.surfaceWhy = c.why;
    // Set only when the choice holds an X11 desktop; for another surface the report leaves the
    // compositing line out.
    if (c.x11)
        d.x11Compositing = c.x11->compositing();
    if (c.layer)
        for (const wayland::Output* o : c.layer->outputs())
            d.outputs.push_back({QStringLiteral("output %1").arg(o->global), o->logical, double(o->scale)});
}

void probePortal(Diagnosis& d, const QDBusConnection& bus)
{
    if (!bus.isConnected()) {
        d.noShortcuts = QStringLiteral("no session bus");
        return;
    }
    QDBusMessage get = QDBusMessage::createMethodCall(QString::fromUtf16(portal::kService),
                                                      QString::fromUtf16(portal::kPath),
                                                      QStringLiteral("org.freedesktop.DBus.Properties"),
                                                      QStringLiteral("Get"));
    get << QString::fromUtf16(portal::kShortcuts) << QStringLiteral("version");
    const QDBusMessage reply = bus.call(get, QDBus::Block, kPortalMs);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
        d.noShortcuts = QStringLiteral("the desktop portal does not offer it: %1").arg(reply.errorName());
        return;
    }
    // A value that does not convert to a number becomes 0; usableVersion() judges what is left.
    const std::optional<uint> version =
        portal::usableVersion(reply.arguments().front().value<QDBusVariant>().variant().toUInt());
    if (version)
        d.shortcuts = *version;
    else
        d.noShortcuts = QStringLiteral("the portal's GlobalShortcuts has no usable version");
}

void probeSettings(Diagnosis& d)
{
    d.settingsPath = SettingsStore::defaultPath();
    QFile f(d.settingsPath);
    if (!f.exists()) {
        d.settings = Diagnosis::Settings::Missing;
        return;
    }
    // Opening the file here first separates one that cannot be opened from one whose content the
    // store refuses.
    if (!f.open(QIODevice::ReadOnly)) {
        d.settings = Diagnosis::Settings::CannotOpen;
        d.settingsWhy = f.errorString();
        return;
    }
    f.close();
    const SettingsStore store(d.settingsPath);
    if (store.unreadable()) {
        d.settings = Diagnosis::Settings::Unreadable;
        d.settingsWhy = *store.unreadable();
        return;
    }
    d.settings = Diagnosis::Settings::Reads;
}

// The process at the other end of the running copy's socket, if one of this
// user answers there.
std::optional<long> runningCopy()
{
    const Result<QString> path = socketfolder::place();
    if (!path)
        return std::nullopt;
    QLocalSocket s;
    s.connectToServer(*path);
    if (!s.waitForConnected(kSocketMs))
        return std::nullopt;
    ucred cred {};
    socklen_t size = sizeof cred;
    // The kernel supplies these credentials, recorded when the other side called listen(), so the
    // peer need not be asked. An answer from another user's process counts as no copy. They are
    // read before abort() gives up the descriptor.
    const bool known = ::getsockopt(int(s.socketDescriptor()), SOL_SOCKET, SO_PEERCRED, &cred, &size) == 0
        && size == sizeof cred && cred.uid == ::getuid();
    // Nothing asked: the running copy reads no request and lets it go.
    s.abort();
    return known ? std::optional<long>(cred.pid) : std::nullopt;
}

bool holdsAny(long pid, const QList<std::uint64_t>& inodes)
{
    const QDir fds(QStringLiteral("/proc/%1/fd").arg(pid));
    // A socket's descriptor is a link such as "socket:[12345]". No file has that name, so the
    // System filter is needed to list it, and symLinkTarget() puts the folder in front, hence
    // endsWith(). The brackets keep inode 345 from matching 12345. A folder that cannot be read
    // gives false.
    for (const QFileInfo& fd : fds.entryInfoList(QDir::System | QDir::NoDotAndDotDot))
        for (std::uint64_t inode : inodes)
            if (fd.symLinkTarget().endsWith(QStringLiteral("socket:[%1]").arg(inode)))
                return true;
    return false;
}

QByteArray readAll(const QString& path)
{
    // A table that cannot be opened reads as empty and adds no listeners.
    QFile f(path);
    // Read whole: the kernel's tables report no size.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void probePort(Diagnosis& d)
{
    d.port = Server::kPort;
    QList<std::uint64_t> inodes = listenersOn(readAll(QStringLiteral("/proc/net/tcp")), d.port);
    // A listener on the IPv6 wildcard address can take IPv4 connections as well, and is listed in
    // this table alone.
    inodes += listenersOn(readAll(QStringLiteral("/proc/net/tcp6")), d.port);
    if (inodes.isEmpty()) {
        d.portHolder = Diagnosis::Port::Free;
        return;
    }
    // Asked only when someone listens, so a free port costs no wait. A running copy proves nothing
    // yet: it carries on without a feed when the port was taken, so one of the listening sockets
    // must be found among its descriptors.
    const std::optional<long> copy = runningCopy();
    if (copy && holdsAny(*copy, inodes)) {
        d.portHolder = Diagnosis::Port::ThisProgram;
        d.portPid = *copy;
        return;
    }
    d.portHolder = Diagnosis::Port::Another;
}

} // namespace

QList<std::uint64_t> listenersOn(const QByteArray& table, std::uint16_t port)
{
    // "  0: 0100007F:B7ED 00000000:0000 0A ... uid timeout inode": the local
    // address and port in hex, the state (0A is LISTEN), the inode tenth.
    const QByteArray suffix = ':' + QByteArray::number(port, 16).toUpper().rightJustified(4, '0');
    QList<std::uint64_t> inodes;
    for (const QByteArray& line : table.split('\n')) {
        const QList<QByteArray> f = line.simplified().split(' ');
        // Port 47629 gives the suffix ":BA0D" and port 80 ":0050", so the whole port must match,
        // on whatever local address. The size test comes first because it guards the indexes; it
        // also drops the blank last line. The heading fails on its state column.
        if (f.size() < 10 || f[3] != "0A" || !f[1].toUpper().endsWith(suffix))
            continue;
        bool ok = false;
        const std::uint64_t inode = f[9].toULongLong(&ok);
        if (ok && inode)
            inodes << inode;
    }
    return inodes;
}

int diagnose(int argc, char** argv)
{
    Diagnosis d;
    // Taken before anything below changes the environment, so the report shows what the session
    // itself set.
    const DisplayEnv env = DisplayEnv::current();
    d.waylandDisplay = env.waylandDisplay;
    d.display = env.display;
    d.currentDesktop = qgetenv("XDG_CURRENT_DESKTOP");
    // As the tray application would start; with no display, the rest is
    // still found, offscreen.
    if (const Result<void> display = SessionPlatform::prepareDisplay(env); !display) {
        d.noDisplay = display.why();
        // QApplication picks its platform when constructed and ends the program if none loads, so
        // this has to be set before it. The report then names "offscreen" as the Qt platform.
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QLoggingCategory::setFilterRules(QStringLiteral("qt.qpa.services.warning=false"));
    QApplication qapp(argc, argv);
    QApplication::setApplicationName(QStringLiteral("brisolo-hud"));
    d.qtPlatform = QGuiApplication::platformName();

    probeWayland(d);
    d.windowManager = X11Desktop::windowManagerName();
    probeSurface(d);
    for (const QScreen* s : QGuiApplication::screens())
        d.qtScreens.push_back({s->name(), s->geometry(), s->devicePixelRatio()});

    const QDBusConnection bus = QDBusConnection::sessionBus();
    d.sessionBus = bus.isConnected();
    d.tray = findTrayHosts();
    probePortal(d, bus);
    probeSettings(d);
    probePort(d);

    // The exit code is 0 whatever the probes found; failures are told in the text alone.
    std::fputs(report(d).toLocal8Bit().constData(), stdout);
    return 0;
}

} // namespace brisolo
