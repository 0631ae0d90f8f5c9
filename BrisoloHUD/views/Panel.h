// The HUD's root view: the whole card the window shows and the snapshot
// writes, drawn from the model. Holds no state; build one per drawing.
//
// From the inside out: a column of the top row, the workout box and the
// bottom row; padding; a minimum width; the card behind (base, glow from the
// bottom-leading corner, hairline); the paused cover in front; a margin
// (kMargin) that leaves room for the drop shadow. Every length grows with the
// size factor k. The panel always takes its natural size.
#pragma once

#include "views/ui/DrawList.h"
#include "views/ui/View.h"

#include <QPainterPath>
#include <QSizeF>

class QPainter;

namespace ui {
class RenderCache;
}

namespace brisolo {

class Model;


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

    explicit Panel(const Model& m) : m_(m) {}

    // The size the panel takes, in points, margin for the shadow included.
    QSizeF naturalSize() const;
    // Draws at (0, 0) at the natural size. With opaqueCard the card's base is
    // drawn fully opaque (for desktops without a compositor). Pass the same
    // cache from one drawing to the next to paint the card and blur its
    // shadow only when the card's size, colours or paused cover change; the
    // numbers alone are then cheap to redraw.
    void draw(QPainter& p, bool opaqueCard = false, ui::RenderCache* cache = nullptr) const;
    // The card's outline in the panel's coordinates, to clip a window to.
    QPainterPath cardShape() const;
    // All three at once, for a window that draws, fits and clips to the same
    // layout until the model changes. Text is measured through `cache` when
    // there is one.
    PanelLayout layOut(bool opaqueCard = false, ui::RenderCache* cache = nullptr) const;

    // The view tree itself, for measuring it apart from a layout.
    ui::View view(bool opaqueCard = false) const;

private:
    const Model& m_;
};

} // namespace brisolo
