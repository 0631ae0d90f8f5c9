// Why the connection to the compositor failed, in words for one line of the
// log: the protocol error the compositor sent, or the system's reason.
#pragma once

#include <QString>

#include <cstdint>

struct wl_display;

namespace wayland {

// `error` as wl_display_get_error gives it; for EPROTO, the protocol error's
// code, the interface of the object it concerns (null when unknown) and that
// object's id.
QString describeError(int error, std::uint32_t code = 0, const char* interface = nullptr, std::uint32_t id = 0);

// The display's error, described.
QString connectionError(wl_display* display);

} // namespace wayland
