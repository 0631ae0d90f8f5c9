// Where the HUD goes in the stacking order when no window manager keeps it
// there. It sits just above the topmost window the window manager manages
// (a full-screen video included) and below every other override-redirect
// window (menus, tooltips, screen lockers), so two programs that follow the
// same rule settle instead of raising each other for ever.
#pragma once

#include <QList>

#include <cstdint>
#include <optional>

namespace brisolo {

namespace stacking {

struct Window {
    std::uint32_t id = 0;
    bool viewable = false;
    bool overrideRedirect = false;
};

enum class Moment {
    // Just mapped: the server put it on top of everything, other programs'
    // menus and screen lockers too, so it goes down to its place.
    Shown,
    // Another window moved or appeared: the HUD follows only when a managed
    // window now stands above it. Moving down here would make two HUD-like
    // windows take turns forever.
    Changed,
};

// The window to restack `self` just above, or nothing when it stands right.
// `topToBottom` is the root's children from the top of the stack down.
std::optional<std::uint32_t> siblingToGoAbove(const QList<Window>& topToBottom, std::uint32_t self, Moment moment);

} // namespace stacking

} // namespace brisolo
