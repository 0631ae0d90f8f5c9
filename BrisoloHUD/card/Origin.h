// Where the HUD window goes at start. The stored "origin" is the window's
// bottom-left corner (see state/OriginText.h).
#pragma once

#include "state/Corner.h"
#include "state/OriginText.h"

#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>

#include <optional>

namespace brisolo {

namespace origin {

// Where the HUD's bottom-left corner goes first: this far left of the
// available area's right edge and above its bottom edge.
inline constexpr int kDefaultLeftOfRight = 450;
inline constexpr int kDefaultAboveBottom = 40;
QPoint defaultFor(const QRect& available);

// The bottom-left corner for a window of `size`: the stored one when some
// part of the window would lie on one of `screens`, else the default. A
// corner that leaves the HUD on no screen (a monitor since unplugged) would
// lose it for good. Nothing when there is no screen at all.
std::optional<QPoint> place(const std::optional<QPoint>& stored, const QSize& size, const QList<QRect>& screens,
                            const QRect& available);

} // namespace origin

} // namespace brisolo
