// The HUD's root view: the whole card the window shows and the snapshot
// writes, drawn from the model. Holds no state; build one per drawing.
#pragma once

#include <QPainterPath>
#include <QSizeF>

class Model;
class QPainter;

class Panel {
public:
    explicit Panel(const Model& m) : m_(m) {}

    // The size the panel takes, in points, margin for the shadow included.
    QSizeF naturalSize() const;
    // Draws at (0, 0) at the natural size. With opaqueCard the card's base is
    // drawn fully opaque (for desktops without a compositor).
    void draw(QPainter& p, bool opaqueCard = false) const;
    // The card's outline in the panel's coordinates, to clip a window to.
    QPainterPath cardShape() const;

private:
    const Model& m_;
};
