// The HUD's root view: the whole card the window shows and the snapshot
// writes, a function of the ride and the card's settings.
//
// From the inside out: a column of the top row, the workout box and the
// bottom row; padding; a minimum width; the card behind (base, glow from the
// bottom-leading corner, hairline); the paused cover in front; a margin
// (kMargin) that leaves room for the drop shadow. Every length grows with the
// size factor k. The panel always takes its natural size.
#pragma once

#include "feed/RideState.h"
#include "state/CardSettings.h"
#include "views/ui/DrawList.h"

#include <QPainterPath>
#include <QSizeF>

namespace ui {
class RenderCache;
}

namespace brisolo {

// One layout of the panel, everything read off one view tree: what it
// draws, the size it takes and the card's outline.
struct PanelLayout {
    ui::DrawList drawing;
    QSizeF size;
    QPainterPath cardShape;
};

class Panel {
public:
    // Room around the card for its shadow, in points at every size factor.
    static constexpr qreal kMargin = 12;

    // What the card draws at (0, 0) at its natural size, that size (margin
    // for the shadow included) and its outline, to clip a window to. With
    // opaqueCard the card's base is drawn fully opaque (for desktops without
    // a compositor). Text is measured through `cache` when there is one. Draw
    // it with ui::render, passing the same cache from one drawing to the next
    // to paint the card and blur its shadow only when the card's size, colours
    // or paused cover change.
    static PanelLayout layOut(const RideState& ride, const CardSettings& card, bool opaqueCard = false,
                              ui::RenderCache* cache = nullptr);
};

} // namespace brisolo
