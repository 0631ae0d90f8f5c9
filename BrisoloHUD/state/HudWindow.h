// What the visibility rules and the menu commands need of the HUD window, so
// they can run against a fake window in tests. Frames are in Qt's global
// coordinates (y down); the window has no decorations, so frame = geometry.
#pragma once

#include "state/Corner.h"
#include "state/ScreenId.h"

#include <QList>

#include <QRect>
#include <QSize>

namespace brisolo {

// A screen the window can be put on, for the menu.
struct ScreenChoice {
    ScreenId id;
    QSize size;
    // The window is on it now.
    bool current = false;

    bool operator==(const ScreenChoice&) const = default;
};

class HudWindow {
public:
    virtual ~HudWindow() = default;

    // Puts the window on screen above the others, never taking the focus.
    virtual void show() = 0;
    virtual void hide() = 0;
    virtual QRect geometry() const = 0;
    virtual void setGeometry(const QRect& r) = 0;
    // The size the Panel needs now, in whole points.
    virtual QSize sizeHint() const = 0;
    // The screens it can be put on, where the desktop names them; none
    // where it names none or the window cannot be placed.
    virtual QList<ScreenChoice> screenChoices() const { return {}; }
    // Puts it on screen `id` at the same corner and distance from the edges
    // as on the screen it is on, as the rider's own place.
    virtual void moveToScreen(const ScreenId&) {}
};

// Resized frames. The HUD stays put at a bottom corner while it grows or
// shrinks, so a card placed near the screen's bottom never runs off it and
// the numbers the rider reads stay where the eye expects them.
//
// The intake resizes about the bottom-left corner, on every update: that
// corner is the card's place, the one a drag reports and the settings store
// as "origin", so a ride's resizes leave the stored place true and write
// nothing (the card reports only a corner that moved).
inline QRect keepBottomLeft(const QRect& old, const QSize& size)
{
    return origin::frameAt(origin::bottomLeft(old), size);
}

// A menu command's refit resizes about the bottom-right corner instead: a
// card at its default place, near the right edge of the screen
// (origin::defaultFor), grows leftwards with a larger scale or another
// block, onto the screen. Its left edge moves, so the new corner is reported
// and stored once, as after a drag.
inline QRect keepBottomRight(const QRect& old, const QSize& size)
{
    const int right = old.x() + old.width();
    const int bottom = old.y() + old.height();
    return {right - size.width(), bottom - size.height(), size.width(), size.height()};
}

} // namespace brisolo
