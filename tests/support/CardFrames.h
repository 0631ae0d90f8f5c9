// Where the card's frame goes, as every surface must have it: one table for
// the card against a surface that only records (tst_card) and for the X11
// window (tst_hudpanel), so the two cannot drift apart.
#pragma once

#include "state/Corner.h"
#include "state/HudWindow.h"

#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>

#include <array>
#include <optional>

namespace cardframes {

// Asked for a frame on one screen 800 high whose right edge is at `right`;
// the card lies 12 inside its frame.
struct OnScreen {
    const char* name;
    // The card keeps itself whole on the screen (else a window manager does).
    bool keeps;
    QRect asked;
    QRect expected;
};

inline QList<OnScreen> onScreen(int right)
{
    return {
        {"inside", true, QRect(100, 100, 324, 180), QRect(100, 100, 324, 180)},
        {"grown past the top", true, QRect(100, -60, 324, 240), QRect(100, -12, 324, 240)},
        {"past the bottom-right corner", true, QRect(right - 200, 700, 324, 180),
         QRect(right - 312, 632, 324, 180)},
        {"left to a window manager", false, QRect(right - 200, 700, 324, 180), QRect(right - 200, 700, 324, 180)},
    };
}

// Resizes in this order from a card of 324 × 180, and the corner each one
// reports, as its move from the card's first bottom-left corner.
struct Resize {
    QRect (*resize)(const QRect& old, const QSize& size);
    QSize size;
    std::optional<QPoint> reported;
};

inline constexpr std::array<Resize, 2> kResizes{{
    // What the intake does on every update: the stored corner stays as it is.
    {brisolo::keepBottomLeft, QSize(400, 260), std::nullopt},
    // What refit does: keeping the bottom-right corner moves the left edge.
    {brisolo::keepBottomRight, QSize(300, 150), QPoint(100, 0)},
}};

// What a card that started at `start` has reported after `step`.
inline QList<QPoint> reportedAfter(const Resize& step, const QRect& start)
{
    if (!step.reported)
        return {};
    return {brisolo::origin::bottomLeft(start) + *step.reported};
}

} // namespace cardframes
