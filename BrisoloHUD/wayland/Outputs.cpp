/*
 * Follows the compositor's monitors from their announcement to their removal and calls one
 * callback after a done event, a removal or a head change. Protocol events gather in an output's
 * pending geometry, and a done event turns that into the logical rectangle and scale that readers
 * see. The xdg_output manager may come before or after the outputs, since both paths end in the
 * same guarded step. Head information, matched by output name, hides outputs that are turned off.
 */
#include "wayland/Outputs.h"

#include "base/Trace.h"

#include "xdg-output-unstable-v1-client-protocol.h"

#include <wayland-client.h>

#include <algorithm>

namespace wayland {

// The C callbacks libwayland calls, each telling the output's geometry.
struct OutputListeners {
    static Output* of(void* data) { return static_cast<Output*>(data); }

    static void geometry(void* data, wl_output*, int32_t x, int32_t y, int32_t, int32_t, int32_t, const char* make,
                         const char* model, int32_t)
    {
        of(data)->pending.position({x, y});
        of(data)->make = QString::fromUtf8(make);
        of(data)->model = QString::fromUtf8(model);
    }
    static void mode(void* data, wl_output*, uint32_t flags, int32_t w, int32_t h, int32_t)
    {
        // A compositor may also announce modes that are not in use, so whether this is the current
        // one goes along with the size.
        of(data)->pending.mode({w, h}, flags & WL_OUTPUT_MODE_CURRENT);
    }
    static void done(void* data, wl_output*)
    {
        // Place and scale are taken over together, and before changed(), whose callback may call
        // known() at once.
        Output* o = of(data);
        o->logical = o->pending.logical();
        o->scale = o->pending.scale();
        o->done = true;
        qCDebug(brisolo::traceWayland, "output %u: %dx%d+%d+%d logical, scale %d", o->global, o->logical.width(),
                o->logical.height(), o->logical.x(), o->logical.y(), o->scale);
        o->outputs->changed();
    }
    static void scale(void* data, wl_output*, int32_t factor) { of(data)->pending.scale(factor); }
    static void name(void* data, wl_output*, const char* name) { of(data)->name = QString::fromUtf8(name); }
    static void text(void*, wl_output*, const char*) {}
    // Filled by position, so the order must be that of the protocol's events.
    static constexpr wl_output_listener output{&geometry, &mode, &done, &scale, &name, &text};

    static void xdgPosition(void* data, zxdg_output_v1*, int32_t x, int32_t y)
    {
        of(data)->pending.logicalPosition({x, y});
    }
    static void xdgSize(void* data, zxdg_output_v1*, int32_t w, int32_t h) { of(data)->pending.logicalSize({w, h}); }
    // done() does not read its wl_output argument, so null will do.
    static void xdgDone(void* data, zxdg_output_v1*) { done(data, nullptr); }
    static void xdgName(void* data, zxdg_output_v1*, const char* name)
    {
        // wl_output's own name wins in either order: name() overwrites, while this only fills a
        // gap.
        if (of(data)->name.isEmpty())
            of(data)->name = QString::fromUtf8(name);
    }
    static void xdgText(void*, zxdg_output_v1*, const char*) {}
    static constexpr zxdg_output_v1_listener xdgOutput{&xdgPosition, &xdgSize, &xdgDone, &xdgName, &xdgText};
};

Outputs::Outputs(wl_registry* registry) : registry_(registry) {}

void Outputs::add(uint32_t global, uint32_t version)
{
    auto o = std::make_unique<Output>();
    o->global = global;
    o->outputs = this;
    // The listener covers the events up to version 4, and a compositor may offer less: 3 stays 3,
    // 5 becomes 4.
    o->handle.reset(
        static_cast<wl_output*>(wl_registry_bind(registry_, global, &wl_output_interface, std::min(version, 4u))));
    // The listeners keep the Output's address, which holds while the vector grows, as only the
    // owning pointers move.
    wl_output_add_listener(o->handle.get(), &OutputListeners::output, o.get());
    watch(*o);
    outputs_.push_back(std::move(o));
}

void Outputs::useXdg(zxdg_output_manager_v1* manager)
{
    xdg_ = manager;
    for (auto& o : outputs_)
        watch(*o);
}

void Outputs::watch(Output& o)
{
    if (!xdg_ || o.xdg)
        return;
    o.pending.expectLogical();
    o.xdg.reset(zxdg_output_manager_v1_get_xdg_output(xdg_, o.handle.get()));
    zxdg_output_v1_add_listener(o.xdg.get(), &OutputListeners::xdgOutput, &o);
}

void Outputs::remove(uint32_t global)
{
    const auto it = std::find_if(outputs_.begin(), outputs_.end(), [&](const auto& o) { return o->global == global; });
    if (it == outputs_.end())
        return;
    qCDebug(brisolo::traceWayland, "output %u gone", global);
    // Erased before the callback, so known() no longer lists it; pointers to this output handed
    // out earlier end here.
    outputs_.erase(it);
    changed();
}

void Outputs::changed()
{
    if (onChanged)
        onChanged();
}

void Outputs::useHeads(std::unique_ptr<OutputHeads> heads)
{
    heads_ = std::move(heads);
    heads_->onChanged = [this] { changed(); };
}

std::vector<const Output*> Outputs::known() const
{
    std::vector<const Output*> known;
    for (const auto& o : outputs_) {
        // Without heads, a name or a matching head, the output counts as turned on.
        const OutputHeads::Head* head = heads_ && !o->name.isEmpty() ? heads_->named(o->name) : nullptr;
        if (o->done && !o->logical.isEmpty() && (!head || !head->turnedOff()))
            known.push_back(o.get());
    }
    return known;
}

QString Outputs::serial(const Output& o) const
{
    const OutputHeads::Head* head = heads_ && !o.name.isEmpty() ? heads_->named(o.name) : nullptr;
    return head ? head->serial : QString();
}

const Output* Outputs::find(wl_output* handle) const
{
    for (const auto& o : outputs_)
        if (o->handle.get() == handle)
            return o.get();
    return nullptr;
}

int Outputs::largestScale() const
{
    // 1 is also the answer with no outputs. Outputs that known() leaves out count here too.
    int scale = 1;
    for (const auto& o : outputs_)
        scale = std::max(scale, o->scale);
    return scale;
}

} // namespace wayland
