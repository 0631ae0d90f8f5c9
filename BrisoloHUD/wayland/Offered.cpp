/*
 * Connects to the compositor, gathers the globals it announces in one roundtrip and disconnects on
 * return. The registry's listener writes straight into the Offered on askOffered()'s stack, so
 * nothing may be dispatched after that returns. The server's name is an extra: when it cannot be
 * found it stays empty and nothing fails.
 */
#include "wayland/Offered.h"

#include "wayland/ConnectionError.h"
#include "wayland/WlPtr.h"

#include <QFile>

#include <wayland-client.h>

#include <sys/socket.h>

#include <cerrno>
#include <cstring>

namespace wayland {

namespace {

void global(void* data, wl_registry*, uint32_t, const char* interface, uint32_t version)
{
    static_cast<Offered*>(data)->globals.push_back({QString::fromLatin1(interface), version});
}
void removed(void*, wl_registry*, uint32_t) {}
constexpr wl_registry_listener kRegistryListener{&global, &removed};

std::optional<QString> serverOf(int fd)
{
    ucred cred {};
    socklen_t size = sizeof cred;
    // The pid is 0 when the peer is in a pid namespace not visible from here, and /proc has no
    // entry for that.
    if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &size) != 0 || size != sizeof cred || cred.pid <= 0)
        return std::nullopt;
    QFile comm(QStringLiteral("/proc/%1/comm").arg(cred.pid));
    if (!comm.open(QIODevice::ReadOnly))
        return std::nullopt;
    // The kernel ends the name with a newline.
    const QString name = QString::fromLocal8Bit(comm.readAll()).trimmed();
    return name.isEmpty() ? std::nullopt : std::optional<QString>(name);
}

} // namespace

std::optional<std::uint32_t> Offered::version(const char* interface) const
{
    // The first match answers for an interface announced several times, as wl_output is with
    // several monitors.
    for (const Offer& o : globals)
        if (o.interface == QLatin1String(interface))
            return o.version;
    return std::nullopt;
}

brisolo::Result<Offered> askOffered()
{
    const QByteArray name = qgetenv("WAYLAND_DISPLAY");
    if (name.isEmpty())
        return brisolo::failure(QStringLiteral("WAYLAND_DISPLAY is not set"));
    const WlPtr<wl_display> display(wl_display_connect(nullptr));
    if (!display)
        return brisolo::failure(QStringLiteral("cannot connect to \"%1\": %2")
                                    .arg(QString::fromLocal8Bit(name), QString::fromLocal8Bit(std::strerror(errno))));
    Offered offered;
    offered.server = serverOf(wl_display_get_fd(display.get()));
    const WlPtr<wl_registry> registry(wl_display_get_registry(display.get()));
    wl_registry_add_listener(registry.get(), &kRegistryListener, &offered);
    // The announcements arrive before the roundtrip's own answer, so one is enough.
    if (wl_display_roundtrip(display.get()) < 0)
        return brisolo::failure(
            QStringLiteral("the connection ended as it started (%1)").arg(connectionError(display.get())));
    return offered;
}

} // namespace wayland
