/*
 * Turns the display's error into text: connectionError() asks for the protocol error's details
 * only on EPROTO, and describeError() words whichever kind it is given.
 */
#include "wayland/ConnectionError.h"

#include <wayland-client.h>

#include <cerrno>
#include <cstring>

namespace wayland {

QString describeError(int error, std::uint32_t code, const char* interface, std::uint32_t id)
{
    // Code 3 on wl_surface 12 reads "protocol error 3 on wl_surface@12"; without an interface,
    // EPROTO gets the system's text below.
    if (error == EPROTO && interface)
        return QStringLiteral("protocol error %1 on %2@%3").arg(code).arg(QString::fromLatin1(interface)).arg(id);
    if (error == 0)
        return QStringLiteral("no reason given");
    return QString::fromLocal8Bit(std::strerror(error));
}

QString connectionError(wl_display* display)
{
    const int error = wl_display_get_error(display);
    if (error != EPROTO)
        return describeError(error);
    const wl_interface* interface = nullptr;
    std::uint32_t id = 0;
    const std::uint32_t code = wl_display_get_protocol_error(display, &interface, &id);
    return describeError(error, code, interface ? interface->name : nullptr, id);
}

} // namespace wayland
