// The arrow over our surfaces, instead of whatever the pointer showed last,
// from the user's cursor theme at the outputs' largest integer scale.
#pragma once

#include "wayland/WlPtr.h"

#include <cstdint>

struct wl_compositor;
struct wl_cursor_theme;
struct wl_pointer;
struct wl_shm;
struct wl_surface;

namespace wayland {

class Cursor {
public:
    Cursor() = default;
    ~Cursor() = default;
    Cursor(const Cursor&) = delete;
    Cursor& operator=(const Cursor&) = delete;

    // On `pointer`'s entry `serial` to one of our surfaces.
    void show(wl_compositor* compositor, wl_shm* shm, wl_pointer* pointer, std::uint32_t serial, int scale);

private:
    // The surface, which shows the theme's buffers, goes first.
    WlPtr<wl_cursor_theme> theme_;
    int themeScale_ = 0;
    WlPtr<wl_surface> surface_;
};

} // namespace wayland
