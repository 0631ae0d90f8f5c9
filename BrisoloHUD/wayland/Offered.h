// What the compositor at WAYLAND_DISPLAY offers, asked on a short connection
// of its own for --diagnose: every global with its version, and the name of
// the process that serves the socket (a compositor does not name itself on
// the wire).
#pragma once

#include "base/Result.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

namespace wayland {

struct Offer {
    QString interface;
    std::uint32_t version = 0;
};

struct Offered {
    std::vector<Offer> globals;
    // The process at the other end of the socket, as /proc names it.
    std::optional<QString> server;

    // The version of `interface` offered, if it is.
    std::optional<std::uint32_t> version(const char* interface) const;
};

// A failure, saying why, when no compositor answers at WAYLAND_DISPLAY.
brisolo::Result<Offered> askOffered();

} // namespace wayland
