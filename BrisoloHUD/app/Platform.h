// What the HUD runs on, as the application asks it: the surface the card
// is shown on. One place decides it, and before Qt starts, the display Qt
// opens (program/SessionPlatform.h); the screens the card is placed on are
// its surface's own (CardSurface::screens).
#pragma once

#include "card/CardSurface.h"

#include <memory>

namespace brisolo {

class Platform {
public:
    virtual ~Platform() = default;

    // The surface this session shows the card best on.
    virtual std::unique_ptr<CardSurface> cardSurface() = 0;
};

} // namespace brisolo
