/*
 * Gathers what the compositor tells about its monitors and gives it out only in complete sets.
 * Each head's events write into its own Told in heads_; the manager's done copies them all to
 * told_, where named() looks, and then calls onChanged. Until that done, named() goes on answering
 * from the set before.
 */
#include "wayland/OutputHeads.h"

#include "output-heads-client-protocol.h"

#include <wayland-client.h>

#include <algorithm>

namespace wayland {

// For a head's events data is its Told, for the manager's the OutputHeads itself. Events of no
// interest still need a function, since libwayland aborts when one arrives for a null entry.
struct HeadListeners {
    static OutputHeads::Head* of(void* data) { return &static_cast<OutputHeads::Told*>(data)->head; }
    static QString text(const char* s) { return QString::fromUtf8(s); }

    static void name(void* data, zwlr_output_head_v1*, const char* s) { of(data)->name = text(s); }
    static void description(void*, zwlr_output_head_v1*, const char*) {}
    static void physicalSize(void*, zwlr_output_head_v1*, int32_t, int32_t) {}
    static void mode(void*, zwlr_output_head_v1*, zwlr_output_mode_v1* mode)
    {
        // Listened to only for its finished event, where the object is destroyed.
        zwlr_output_mode_v1_add_listener(mode, &modeListener, nullptr);
    }
    static void enabled(void* data, zwlr_output_head_v1*, int32_t on)
    {
        of(data)->enabled = on != 0;
        // Stays true once set: on and then off makes turnedOff() true, while a head that was off
        // from the start does not count.
        of(data)->wasOn = of(data)->wasOn || on != 0;
    }
    static void currentMode(void*, zwlr_output_head_v1*, zwlr_output_mode_v1*) {}
    static void position(void*, zwlr_output_head_v1*, int32_t, int32_t) {}
    static void transform(void*, zwlr_output_head_v1*, int32_t) {}
    static void scale(void*, zwlr_output_head_v1*, wl_fixed_t) {}
    static void finished(void* data, zwlr_output_head_v1* handle)
    {
        OutputHeads* heads = static_cast<OutputHeads::Told*>(data)->heads;
        // Destroys the Told, and with it the handle and data of this very event, so neither may be
        // used afterwards. The copy in told_ stays until the next done.
        std::erase_if(heads->heads_, [&](const auto& h) { return h->handle.get() == handle; });
    }
    static void make(void* data, zwlr_output_head_v1*, const char* s) { of(data)->make = text(s); }
    static void model(void* data, zwlr_output_head_v1*, const char* s) { of(data)->model = text(s); }
    static void serial(void* data, zwlr_output_head_v1*, const char* s) { of(data)->serial = text(s); }
    static constexpr zwlr_output_head_v1_listener head{&name,     &description, &physicalSize, &mode,
                                                       &enabled,  &currentMode, &position,     &transform,
                                                       &scale,    &finished,    &make,         &model,
                                                       &serial};

    // A mode is not looked at; it goes with the head.
    static void modeSize(void*, zwlr_output_mode_v1*, int32_t, int32_t) {}
    static void modeRefresh(void*, zwlr_output_mode_v1*, int32_t) {}
    static void modePreferred(void*, zwlr_output_mode_v1*) {}
    static void modeFinished(void*, zwlr_output_mode_v1* mode) { zwlr_output_mode_v1_destroy(mode); }
    static constexpr zwlr_output_mode_v1_listener modeListener{&modeSize, &modeRefresh, &modePreferred,
                                                               &modeFinished};

    static void newHead(void* data, zwlr_output_manager_v1*, zwlr_output_head_v1* handle)
    {
        auto* heads = static_cast<OutputHeads*>(data);
        // On the heap, because the listener keeps its address, which must hold when heads_ grows
        // or shrinks.
        auto h = std::make_unique<OutputHeads::Told>();
        h->handle.reset(handle);
        h->heads = heads;
        zwlr_output_head_v1_add_listener(handle, &head, h.get());
        heads->heads_.push_back(std::move(h));
    }
    static void done(void* data, zwlr_output_manager_v1*, uint32_t)
    {
        auto* heads = static_cast<OutputHeads*>(data);
        // Rebuilt each time, so a pointer got from named() is good only until the next done; look
        // the head up again in onChanged.
        heads->told_.clear();
        for (const auto& h : heads->heads_)
            heads->told_.push_back(h->head);
        if (heads->onChanged)
            heads->onChanged();
    }
    static void managerFinished(void*, zwlr_output_manager_v1*) {}
    static constexpr zwlr_output_manager_v1_listener manager{&newHead, &done, &managerFinished};
};

OutputHeads::OutputHeads(WlPtr<zwlr_output_manager_v1> manager) : manager_(std::move(manager))
{
    // The listener keeps this address, so the object must stay where it is while the manager
    // lives.
    zwlr_output_manager_v1_add_listener(manager_.get(), &HeadListeners::manager, this);
}

OutputHeads::~OutputHeads() = default;

const OutputHeads::Head* OutputHeads::named(const QString& name) const
{
    const auto it = std::find_if(told_.begin(), told_.end(), [&](const Head& h) { return h.name == name; });
    return it == told_.end() ? nullptr : &*it;
}

} // namespace wayland
