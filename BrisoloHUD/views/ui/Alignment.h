// Where a child sits inside room larger than itself.
#pragma once

#include <QtGlobal>

namespace ui {

enum class HAlign { Leading, Center, Trailing };
// FirstBaseline lines children up on the baseline of their first line of text;
// a child without text counts its bottom edge as its baseline.
enum class VAlign { Top, Center, Bottom, FirstBaseline };

struct Alignment {
    HAlign h = HAlign::Center;
    VAlign v = VAlign::Center;

    static constexpr Alignment center() { return {}; }
    static constexpr Alignment leading() { return {HAlign::Leading, VAlign::Center}; }
    static constexpr Alignment topLeading() { return {HAlign::Leading, VAlign::Top}; }
    static constexpr Alignment bottomLeading() { return {HAlign::Leading, VAlign::Bottom}; }
};

// Offset that puts a child of length `child` at `a` within `room`.
inline qreal offset(HAlign a, qreal room, qreal child)
{
    switch (a) {
    case HAlign::Leading: return 0;
    case HAlign::Center: return (room - child) / 2;
    case HAlign::Trailing: return room - child;
    }
    return 0;
}

// Vertical offset; FirstBaseline needs both baselines and is handled by the
// caller, here it falls back to the top.
inline qreal offset(VAlign a, qreal room, qreal child)
{
    switch (a) {
    case VAlign::Top:
    case VAlign::FirstBaseline: return 0;
    case VAlign::Center: return (room - child) / 2;
    case VAlign::Bottom: return room - child;
    }
    return 0;
}

} // namespace ui
