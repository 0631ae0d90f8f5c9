/*
 * Turns the seat's pointer events into PointerEvents for a single callback. The seat's
 * capabilities decide when a pointer is taken or given up, and a relative pointer is added once
 * both the pointer and its manager exist, whichever comes first. Entering a surface records it,
 * because motion and button events do not name one, and leaving clears it again. The seat must be
 * there before it is watched.
 */
#include "wayland/Pointer.h"

#include "wayland/Globals.h"

#include "relative-pointer-unstable-v1-client-protocol.h"

#include <linux/input-event-codes.h>
#include <wayland-client.h>

namespace wayland {

// The C callbacks libwayland calls, each handing over to the Pointer.
struct PointerListeners {
    static Pointer* of(void* data) { return static_cast<Pointer*>(data); }

    static void capabilities(void* data, wl_seat*, uint32_t caps) { of(data)->capabilities(caps); }
    static void name(void*, wl_seat*, const char*) {}
    static constexpr wl_seat_listener seat{&capabilities, &name};

    static void enter(void* data, wl_pointer* wp, uint32_t serial, wl_surface* s, wl_fixed_t x, wl_fixed_t y)
    {
        Pointer* p = of(data);
        p->over_ = s;
        // The protocol leaves the cursor undefined on entry until it is set with this entry's
        // serial. The scale is asked anew each time, so cursorScale_ must be callable.
        p->cursor_.show(p->globals_.compositor(), p->globals_.shm(), wp, serial, p->cursorScale_());
        p->tell({PointerEvent::Enter, s, wl_fixed_to_double(x), wl_fixed_to_double(y)});
    }
    static void leave(void* data, wl_pointer*, uint32_t, wl_surface* s)
    {
        // over_ is cleared before the owner hears of it, so the event takes its surface from the
        // argument.
        of(data)->over_ = nullptr;
        of(data)->tell({PointerEvent::Leave, s});
    }
    static void motion(void* data, wl_pointer*, uint32_t, wl_fixed_t x, wl_fixed_t y)
    {
        // Wayland's fixed-point numbers count in 1/256 units: a raw 384 becomes 1.5.
        of(data)->tell({PointerEvent::MovedTo, of(data)->over_, wl_fixed_to_double(x), wl_fixed_to_double(y)});
    }
    static void button(void* data, wl_pointer*, uint32_t serial, uint32_t, uint32_t code, uint32_t state)
    {
        PointerEvent e{state == WL_POINTER_BUTTON_STATE_PRESSED ? PointerEvent::Press : PointerEvent::Release,
                       of(data)->over_};
        e.serial = serial;
        // Other buttons are still told, as NoButton. The event's x and y stay 0, so the position
        // is that of the last Enter or MovedTo.
        e.button = code == BTN_LEFT     ? Qt::LeftButton
                   : code == BTN_RIGHT  ? Qt::RightButton
                   : code == BTN_MIDDLE ? Qt::MiddleButton
                                        : Qt::NoButton;
        of(data)->tell(e);
    }
    // Scrolling is not used, but these must exist: libwayland aborts when an event arrives whose
    // listener entry is null.
    static void axis(void*, wl_pointer*, uint32_t, uint32_t, wl_fixed_t) {}
    static void frame(void*, wl_pointer*) {}
    static void axisSource(void*, wl_pointer*, uint32_t) {}
    static void axisStop(void*, wl_pointer*, uint32_t, uint32_t) {}
    static void axisDiscrete(void*, wl_pointer*, uint32_t, int32_t) {}
    // The events of version 5, the one bound; each libwayland adds members
    // for later versions, which stay null since they never come.
    static constexpr wl_pointer_listener pointerListener = [] {
        wl_pointer_listener l{};
        l.enter = &enter;
        l.leave = &leave;
        l.motion = &motion;
        l.button = &button;
        l.axis = &axis;
        l.frame = &frame;
        l.axis_source = &axisSource;
        l.axis_stop = &axisStop;
        l.axis_discrete = &axisDiscrete;
        return l;
    }();

    static void relativeMotion(void* data, zwp_relative_pointer_v1*, uint32_t, uint32_t, wl_fixed_t dx, wl_fixed_t dy,
                               wl_fixed_t, wl_fixed_t)
    {
        // The first pair of deltas has pointer acceleration applied; the unaccelerated pair after
        // it is ignored.
        of(data)->tell({PointerEvent::MovedBy, of(data)->over_, wl_fixed_to_double(dx), wl_fixed_to_double(dy)});
    }
    static constexpr zwp_relative_pointer_v1_listener relative{&relativeMotion};
};

Pointer::Pointer(Globals& globals, std::function<int()> cursorScale)
    : globals_(globals), cursorScale_(std::move(cursorScale))
{
}

void Pointer::watchSeat()
{
    wl_seat_add_listener(globals_.seat(), &PointerListeners::seat, this);
}

void Pointer::capabilities(uint32_t caps)
{
    // Each event carries the full set of capabilities and may repeat, so only a difference from
    // what is held now leads to action.
    const bool has = caps & WL_SEAT_CAPABILITY_POINTER;
    if (has && !pointer_) {
        pointer_.reset(wl_seat_get_pointer(globals_.seat()));
        wl_pointer_add_listener(pointer_.get(), &PointerListeners::pointerListener, this);
        watchRelativeMotion();
    } else if (!has && pointer_) {
        // The relative pointer goes before the pointer it was made from. With it reset, a pointer
        // that comes back gets a new one.
        relative_.reset();
        // Released, which tells the compositor as well, rather than destroyed.
        wl_pointer_release(pointer_.release());
    }
}

void Pointer::watchRelativeMotion()
{
    // Called when the manager comes and when a pointer is taken. If the manager is first, this
    // returns for want of a pointer, and the call from capabilities() makes the object later.
    if (!globals_.relativePointers() || !pointer_ || relative_)
        return;
    relative_.reset(zwp_relative_pointer_manager_v1_get_relative_pointer(globals_.relativePointers(), pointer_.get()));
    zwp_relative_pointer_v1_add_listener(relative_.get(), &PointerListeners::relative, this);
}

void Pointer::tell(const PointerEvent& e)
{
    // Events that come while no callback is set are dropped, not kept for later.
    if (onEvent)
        onEvent(e);
}

} // namespace wayland
