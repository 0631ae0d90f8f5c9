/*
 * Gives WlPtr's deleter one overload per object type, picked at compile time from the pointer's
 * type. Each forwards to the matching library or generated protocol call, so the protocol headers
 * are needed here and not by code that only holds a WlPtr. A unique_ptr skips its deleter when
 * null, so no overload checks for it.
 */
#include "wayland/WlPtr.h"

#include "fractional-scale-v1-client-protocol.h"
#include "output-heads-client-protocol.h"
#include "overlay-layer-client-protocol.h"
#include "relative-pointer-unstable-v1-client-protocol.h"
#include "viewporter-client-protocol.h"
#include "xdg-output-unstable-v1-client-protocol.h"
#include "xdg-shell-client-protocol.h"

#include <wayland-client.h>
#include <wayland-cursor.h>

namespace wayland {

void destroy(wl_buffer* o) { wl_buffer_destroy(o); }
// wl_callback has no destroy request in the protocol: this frees only the client's proxy, and a
// done event still on its way is dropped.
void destroy(wl_callback* o) { wl_callback_destroy(o); }
void destroy(wl_compositor* o) { wl_compositor_destroy(o); }
void destroy(wl_cursor_theme* o) { wl_cursor_theme_destroy(o); }
// Closes the connection, so it must come after every object made on it is gone.
void destroy(wl_display* o) { wl_display_disconnect(o); }
void destroy(wl_output* o) { wl_output_destroy(o); }
void destroy(wl_pointer* o) { wl_pointer_destroy(o); }
void destroy(wl_region* o) { wl_region_destroy(o); }
void destroy(wl_registry* o) { wl_registry_destroy(o); }
void destroy(wl_seat* o) { wl_seat_destroy(o); }
void destroy(wl_shm* o) { wl_shm_destroy(o); }
// Buffers made from the pool keep its memory mapped in the compositor, so the pool may go first.
void destroy(wl_shm_pool* o) { wl_shm_pool_destroy(o); }
void destroy(wl_surface* o) { wl_surface_destroy(o); }
void destroy(wp_fractional_scale_manager_v1* o) { wp_fractional_scale_manager_v1_destroy(o); }
void destroy(wp_fractional_scale_v1* o) { wp_fractional_scale_v1_destroy(o); }
void destroy(wp_viewport* o) { wp_viewport_destroy(o); }
void destroy(wp_viewporter* o) { wp_viewporter_destroy(o); }
void destroy(xdg_popup* o) { xdg_popup_destroy(o); }
void destroy(xdg_positioner* o) { xdg_positioner_destroy(o); }
// Its xdg_popup must go first: destroying an xdg_surface before its role object is a protocol
// error.
void destroy(xdg_surface* o) { xdg_surface_destroy(o); }
void destroy(xdg_wm_base* o) { xdg_wm_base_destroy(o); }
void destroy(zwlr_layer_shell_v1* o) { zwlr_layer_shell_v1_destroy(o); }
void destroy(zwlr_layer_surface_v1* o) { zwlr_layer_surface_v1_destroy(o); }
void destroy(zwp_relative_pointer_manager_v1* o) { zwp_relative_pointer_manager_v1_destroy(o); }
void destroy(zwp_relative_pointer_v1* o) { zwp_relative_pointer_v1_destroy(o); }
void destroy(zxdg_output_manager_v1* o) { zxdg_output_manager_v1_destroy(o); }
void destroy(zwlr_output_head_v1* o) { zwlr_output_head_v1_destroy(o); }
void destroy(zwlr_output_manager_v1* o) { zwlr_output_manager_v1_destroy(o); }
void destroy(zxdg_output_v1* o) { zxdg_output_v1_destroy(o); }

} // namespace wayland
