// What the visibility rules and the menu commands need of the HUD window, so
// they can run against a fake window in tests. Frames are in Qt's global
// coordinates (y down); the window has no decorations, so frame = geometry.
#pragma once

#include <QRect>
#include <QSize>

namespace brisolo {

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
};

// Resized frames. The HUD stays put at a bottom corner while it grows or
// shrinks, so a card placed near the screen's bottom never runs off it and
// the numbers the rider reads stay where the eye expects them.
inline QRect keepBottomLeft(const QRect& old, const QSize& size)
{
    const int bottom = old.y() + old.height();
    return {old.x(), bottom - size.height(), size.width(), size.height()};
}

inline QRect keepBottomRight(const QRect& old, const QSize& size)
{
    const int right = old.x() + old.width();
    const int bottom = old.y() + old.height();
    return {right - size.width(), bottom - size.height(), size.width(), size.height()};
}

} // namespace brisolo
