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
    virtual void orderFront() = 0;
    virtual void orderOut() = 0;
    virtual QRect frame() const = 0;
    virtual void setFrame(const QRect& r) = 0;
    // The size the Panel needs now, in whole points.
    virtual QSize fittingSize() const = 0;
};

// Resized frames. The design anchors windows at a bottom corner, so growing
// happens upwards.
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
