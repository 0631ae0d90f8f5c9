// What names a window's screens where its own platform names them poorly:
// under XWayland, Qt's X11 screens are XWayland's (XWAYLAND0, XWAYLAND1 in
// older ones), while the rider knows the compositor's names for its outputs.
#pragma once

#include "state/ScreenId.h"

#include <QRect>

#include <functional>
#include <optional>

namespace brisolo {

class ScreenNames {
public:
    virtual ~ScreenNames() = default;

    // The screen whose area (global, logical) is `geometry`, or nothing.
    virtual std::optional<ScreenId> at(const QRect& geometry) const = 0;

    // The names or places changed.
    std::function<void()> onChanged;
};

} // namespace brisolo
