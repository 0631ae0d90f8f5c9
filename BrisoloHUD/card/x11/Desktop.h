// What the card's window needs of the desktop beyond what Qt offers: the one
// seam for windowing-system calls. An X11 backend does the work on the xcb
// platform; elsewhere a null backend answers "no" and does nothing.
//
// On X11 the HUD is an override-redirect window: no window manager keeps it
// above full-screen windows, on every workspace and out of the focus chain
// the same way on every desktop, so none manages it at all, and the program
// does itself what a manager would have done (stacking, staying on screen).
#pragma once

#include <QtGui/qwindowdefs.h>

class QWindow;

#include <functional>
#include <memory>

namespace brisolo {

class Desktop {
public:
    virtual ~Desktop() = default;

    // Whether clear pixels show what is behind the window: on X11 only while
    // a compositing manager runs.
    virtual bool compositing() = 0;
    // Calls `changed` whenever a compositing manager comes or goes, from the
    // event loop; told by the desktop, never polled.
    virtual void followCompositing(std::function<void()> changed) = 0;

    // Keeps `window` just above the topmost managed window from now on; call
    // it right after every show.
    virtual void keepAbove(WId window) = 0;
    // Stops following the stacking order; call it when the window hides.
    virtual void stopKeepingAbove() = 0;

    // With `through`, every pointer event over `window` goes to whatever is
    // below it, as if it were not there; without, the window takes them again,
    // over its whole area whatever its size by then. The window must exist.
    virtual void passPointerThrough(QWindow* window, bool through) = 0;
};

// No windowing-system calls at all; also what tests use.
class NullDesktop : public Desktop {
public:
    bool compositing() override { return true; }
    void followCompositing(std::function<void()>) override {}
    void keepAbove(WId) override {}
    void stopKeepingAbove() override {}
    // Qt's own flag: an empty input region where the platform has one.
    void passPointerThrough(QWindow* window, bool through) override;
};

} // namespace brisolo
