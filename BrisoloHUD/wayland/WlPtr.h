// An owned Wayland object: a unique_ptr whose deleter sends the object's own
// destroy request (wl_display_disconnect for the display). Owners declared in
// the order objects are made are destroyed in the reverse, so what was made
// from an object goes before it, and no destroy can be left out: a kind of
// object without its destroy below does not compile.
#pragma once

#include <memory>

struct wl_buffer;
struct wl_callback;
struct wl_compositor;
struct wl_cursor_theme;
struct wl_display;
struct wl_output;
struct wl_pointer;
struct wl_region;
struct wl_registry;
struct wl_seat;
struct wl_shm;
struct wl_shm_pool;
struct wl_surface;
struct wp_fractional_scale_manager_v1;
struct wp_fractional_scale_v1;
struct wp_viewport;
struct wp_viewporter;
struct xdg_popup;
struct xdg_positioner;
struct xdg_surface;
struct xdg_wm_base;
struct zwlr_layer_shell_v1;
struct zwlr_layer_surface_v1;
struct zwlr_output_head_v1;
struct zwlr_output_manager_v1;
struct zwp_relative_pointer_manager_v1;
struct zwp_relative_pointer_v1;
struct zxdg_output_manager_v1;
struct zxdg_output_v1;

namespace wayland {

void destroy(wl_buffer* o);
void destroy(wl_callback* o);
void destroy(wl_compositor* o);
void destroy(wl_cursor_theme* o);
void destroy(wl_display* o);
void destroy(wl_output* o);
void destroy(wl_pointer* o);
void destroy(wl_region* o);
void destroy(wl_registry* o);
void destroy(wl_seat* o);
void destroy(wl_shm* o);
void destroy(wl_shm_pool* o);
void destroy(wl_surface* o);
void destroy(wp_fractional_scale_manager_v1* o);
void destroy(wp_fractional_scale_v1* o);
void destroy(wp_viewport* o);
void destroy(wp_viewporter* o);
void destroy(xdg_popup* o);
void destroy(xdg_positioner* o);
void destroy(xdg_surface* o);
void destroy(xdg_wm_base* o);
void destroy(zwlr_layer_shell_v1* o);
void destroy(zwlr_layer_surface_v1* o);
void destroy(zwlr_output_head_v1* o);
void destroy(zwlr_output_manager_v1* o);
void destroy(zwp_relative_pointer_manager_v1* o);
void destroy(zwp_relative_pointer_v1* o);
void destroy(zxdg_output_manager_v1* o);
void destroy(zxdg_output_v1* o);

struct WlDestroy {
    template <typename T>
    void operator()(T* o) const
    {
        destroy(o);
    }
};

template <typename T>
using WlPtr = std::unique_ptr<T, WlDestroy>;

} // namespace wayland
