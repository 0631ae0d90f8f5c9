/*
 * Loads the cursor theme when there is none yet or the scale has changed, then puts the arrow's
 * first image on a surface of its own and makes that the pointer's cursor. Without a theme, an
 * arrow or a pointer it sets no cursor.
 */
#include "wayland/Cursor.h"

#include <QByteArray>
#include <QtGlobal>

#include <wayland-client.h>
#include <wayland-cursor.h>

namespace wayland {

void Cursor::show(wl_compositor* compositor, wl_shm* shm, wl_pointer* pointer, uint32_t serial, int scale)
{
    if (!theme_ || themeScale_ != scale) {
        // An unset or non-positive size counts as 24; at scale 2 the theme is then asked for 48
        // pixels.
        const int size = qEnvironmentVariableIntValue("XCURSOR_SIZE");
        const QByteArray theme = qgetenv("XCURSOR_THEME");
        theme_.reset(); // its buffers go before the next theme's are made
        theme_.reset(
            wl_cursor_theme_load(theme.isEmpty() ? nullptr : theme.constData(), (size > 0 ? size : 24) * scale, shm));
        themeScale_ = scale;
    }
    if (!theme_ || !pointer)
        return;
    wl_cursor* arrow = wl_cursor_theme_get_cursor(theme_.get(), "left_ptr");
    if (!arrow)
        arrow = wl_cursor_theme_get_cursor(theme_.get(), "default");
    if (!arrow || arrow->image_count == 0)
        return;
    wl_cursor_image* image = arrow->images[0];
    // A buffer's size must be a whole multiple of its scale.
    const int s = (image->width % scale == 0 && image->height % scale == 0) ? scale : 1;
    if (!surface_)
        surface_.reset(wl_compositor_create_surface(compositor));
    wl_surface_set_buffer_scale(surface_.get(), s);
    wl_surface_attach(surface_.get(), wl_cursor_image_get_buffer(image), 0, 0);
    wl_surface_damage_buffer(surface_.get(), 0, 0, int(image->width), int(image->height));
    wl_surface_commit(surface_.get());
    // The hotspot is in surface units, so it is divided like the image: at s = 2, a 48 pixel image
    // with its hotspot at 8 shows as 24 with the hotspot at 4.
    wl_pointer_set_cursor(pointer, serial, surface_.get(), int(image->hotspot_x) / s, int(image->hotspot_y) / s);
}

} // namespace wayland
