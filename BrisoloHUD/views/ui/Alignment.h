// Where a child sits inside room larger than itself.
#pragma once

#include <QRectF>
#include <QtGlobal>

#include <optional>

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

// Alignment along one axis, whichever it is.
enum class Edge { Start, Center, End };

// Offset that puts a child of length `child` at `e` within `room`.
inline qreal offset(Edge e, qreal room, qreal child)
{
    switch (e) {
    case Edge::Start: return 0;
    case Edge::Center: return (room - child) / 2;
    case Edge::End: return room - child;
    }
    Q_UNREACHABLE();
}

inline Edge edge(HAlign a)
{
    switch (a) {
    case HAlign::Leading: return Edge::Start;
    case HAlign::Center: return Edge::Center;
    case HAlign::Trailing: return Edge::End;
    }
    Q_UNREACHABLE();
}

// FirstBaseline needs both baselines and is handled by the caller; as an edge
// it is the top.
inline Edge edge(VAlign a)
{
    switch (a) {
    case VAlign::Top:
    case VAlign::FirstBaseline: return Edge::Start;
    case VAlign::Center: return Edge::Center;
    case VAlign::Bottom: return Edge::End;
    }
    Q_UNREACHABLE();
}

// The rectangle a child of `size` takes when aligned by `a` in `rect`.
inline QRectF alignedIn(const QRectF& rect, QSizeF size, Alignment a)
{
    const QPointF at(rect.left() + offset(edge(a.h), rect.width(), size.width()),
                     rect.top() + offset(edge(a.v), rect.height(), size.height()));
    return {at, size};
}

// A child's first baseline `b` (from its own top, at height `child`) seen from
// the top of room `room` high in which it is aligned by `a`.
inline std::optional<qreal> alignedBaseline(std::optional<qreal> b, qreal room, qreal child, Alignment a)
{
    return b ? std::optional(*b + offset(edge(a.v), room, child)) : std::nullopt;
}

} // namespace ui
