/*
 * Binds the globals the HUD uses as the registry announces them, and tells the owner about those
 * that other parts act on. The constructor only adds the listener; no announcement is handled
 * until events are dispatched, as bind() does, which leaves the owner time to set its callbacks.
 * bind() then checks that the compositor, shm and the layer shell are there. Later announcements
 * and removals come through the same listener.
 */
#include "wayland/Globals.h"

#include "base/Trace.h"
#include "wayland/ConnectionError.h"

#include "fractional-scale-v1-client-protocol.h"
#include "output-heads-client-protocol.h"
#include "overlay-layer-client-protocol.h"
#include "relative-pointer-unstable-v1-client-protocol.h"
#include "viewporter-client-protocol.h"
#include "xdg-output-unstable-v1-client-protocol.h"
#include "xdg-shell-client-protocol.h"

#include <wayland-client.h>

#include <QStringList>

#include <algorithm>
#include <cstring>

namespace wayland {

struct RegistryListener {
    static void global(void* data, wl_registry* registry, uint32_t name, const char* interface, uint32_t version)
    {
        auto* g = static_cast<Globals*>(data);
        const auto is = [&](const wl_interface& iface) { return std::strcmp(interface, iface.name) == 0; };
        // At most the version whose requests and events we know.
        // The first of each is kept: what was made from it may still use it.
        const auto bind = [&]<typename T>(WlPtr<T>& into, const wl_interface& iface, uint32_t most) {
            if (into)
                return;
            // Binding above the offered version is a protocol error: with 4 as the most, an offer
            // of 6 binds 4 and an offer of 3 binds 3.
            into.reset(static_cast<T*>(wl_registry_bind(registry, name, &iface, std::min(version, most))));
            qCDebug(brisolo::traceWayland, "bound %s version %u (offered %u)", interface, std::min(version, most),
                    version);
        };
        if (is(wl_compositor_interface)) {
            // Version 4 brought wl_surface.damage_buffer, which the cursor's surface uses.
            bind(g->compositor_, wl_compositor_interface, 4);
        } else if (is(wl_shm_interface)) {
            bind(g->shm_, wl_shm_interface, 1);
        } else if (is(wl_seat_interface) && !g->seat_) {
            // The test of seat_ in the condition keeps a second seat from calling onSeat again.
            bind(g->seat_, wl_seat_interface, 5);
            tell(g->onSeat);
        } else if (is(zwlr_layer_shell_v1_interface)) {
            bind(g->layerShell_, zwlr_layer_shell_v1_interface, 3);
        } else if (is(wp_viewporter_interface)) {
            bind(g->viewporter_, wp_viewporter_interface, 1);
        } else if (is(wp_fractional_scale_manager_v1_interface)) {
            bind(g->fractional_, wp_fractional_scale_manager_v1_interface, 1);
        } else if (is(zxdg_output_manager_v1_interface)) {
            bind(g->xdgOutputs_, zxdg_output_manager_v1_interface, 3);
            tell(g->onXdgOutputs);
        } else if (is(zwp_relative_pointer_manager_v1_interface)) {
            bind(g->relativePointers_, zwp_relative_pointer_manager_v1_interface, 1);
            tell(g->onRelativePointers);
        } else if (is(zwlr_output_manager_v1_interface) && g->onOutputHeads) {
            // Kept by the receiver, not by Globals: the local pointer starts empty, so it is
            // filled for each manager announced, and it is moved out at once.
            WlPtr<zwlr_output_manager_v1> manager;
            bind(manager, zwlr_output_manager_v1_interface, 2);
            g->onOutputHeads(std::move(manager));
        } else if (is(xdg_wm_base_interface)) {
            // Bound once the connection is known to be kept (bind()).
            g->windowsName_ = name;
        } else if (is(wl_output_interface) && g->onOutput) {
            // Not bound here: the receiver gets the name and version to do so, and the name again
            // through onRemoved when the output goes.
            g->onOutput(name, version);
        }
    }
    static void remove(void* data, wl_registry*, uint32_t name)
    {
        // Comes for any global, not only outputs, so the receiver must pass over names it does not
        // know. Nothing bound above is let go here.
        auto* g = static_cast<Globals*>(data);
        if (g->onRemoved)
            g->onRemoved(name);
    }
    static void tell(const std::function<void()>& f)
    {
        if (f)
            f();
    }
    // Static, as the library keeps the pointer to the listener instead of a copy.
    static constexpr wl_registry_listener listener{&global, &remove};
    // A client that does not answer is taken for hung.
    static void ping(void*, xdg_wm_base* base, uint32_t serial) { xdg_wm_base_pong(base, serial); }
    static constexpr xdg_wm_base_listener pingListener{&ping};
};

Globals::Globals(wl_display* display)
    : display_(display), registry_(wl_display_get_registry(display))
{
    wl_registry_add_listener(registry_.get(), &RegistryListener::listener, this);
}

brisolo::Result<void> Globals::bind()
{
    // The first roundtrip brings the announcements, during which the globals are bound; the second
    // brings the first events of what was bound.
    if (wl_display_roundtrip(display_) < 0 || wl_display_roundtrip(display_) < 0)
        return brisolo::failure(
            QStringLiteral("the connection ended as it started (%1)").arg(connectionError(display_)));
    // Gathers every absent name so that one message can list them, as in "the compositor offers no
    // wl_shm, zwlr_layer_shell_v1".
    QStringList missing;
    if (!compositor_)
        missing << QString::fromLatin1(wl_compositor_interface.name);
    if (!shm_)
        missing << QString::fromLatin1(wl_shm_interface.name);
    if (!layerShell_)
        missing << QString::fromLatin1(zwlr_layer_shell_v1_interface.name);
    if (!missing.isEmpty())
        return brisolo::failure(QStringLiteral("the compositor offers no %1").arg(missing.join(QStringLiteral(", "))));
    // Only on a connection that is kept: weston 10, which has no overlay
    // layer, stopped showing the HUD's X11 card when the connection that
    // found none had bound it.
    if (windowsName_) {
        // A name of 0 counts as no xdg-shell announced; nothing is bound then, and the connection
        // is still good.
        windows_.reset(
            static_cast<xdg_wm_base*>(wl_registry_bind(registry_.get(), windowsName_, &xdg_wm_base_interface, 1)));
        xdg_wm_base_add_listener(windows_.get(), &RegistryListener::pingListener, nullptr);
    }
    return brisolo::Done{};
}

} // namespace wayland
