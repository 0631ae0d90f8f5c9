// The card where nothing can show it: its surface was lost and the desktop
// offers no other. The card goes on (the model, the menu's commands), seen
// nowhere; a place it never had is never stored.
#pragma once

#include "card/CardSurface.h"

namespace brisolo {

class NoSurface : public CardSurface {
public:
    void attach(Events&) override {}
    Traits traits() const override { return {.placesCard = false, .keepsOnScreens = false, .menuBeside = false}; }
    QList<QRect> screenAreas() const override { return {}; }
    Screens screens() const override { return {}; }
    void place(const QRect&, Placing) override {}
    void unmap() override {}
    void redraw(const QRegion&) override {}
    void passPointerThrough(bool) override {}
    void clipTo(const std::optional<QPainterPath>&) override {}
};

} // namespace brisolo
