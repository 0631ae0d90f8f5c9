// What the HUD runs on, as the application asks it: the surface the card
// starts on, and the one it goes on with when that surface is lost. One
// place decides both, and before Qt starts, the display Qt opens
// (program/SessionPlatform.h); the screens the card is placed on are its
// surface's own (CardSurface::screens).
#pragma once

#include "base/Result.h"
#include "card/CardSurface.h"

#include <memory>

namespace brisolo {

class Platform {
public:
    virtual ~Platform() = default;

    // The surface this session shows the card best on.
    virtual std::unique_ptr<CardSurface> cardSurface() = 0;
    // The card's surface can show it no more: the surface it goes on on, or
    // why there is none.
    virtual Result<std::unique_ptr<CardSurface>> surfaceAfterLoss() = 0;
    // What that surface is, in words for the log.
    virtual QString afterLossAs() const { return QStringLiteral("as an X11 window"); }
    // Qt's menus open at any point of the screen (X11, offscreen); not where
    // Qt is a Wayland client with no window of its own to open them from.
    virtual bool menusAnywhere() const { return true; }
};

} // namespace brisolo
