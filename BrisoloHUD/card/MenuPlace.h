// Where the card's menu opens: beside the card, on the side toward the
// middle of its screen, at the pointer's height, so the card covers none of
// it even where the card is drawn above every menu.
#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

namespace brisolo {

// The menu's top-left corner; at the pointer when neither side has room.
QPoint menuBeside(const QRect& card, QPoint pointer, QSize menu, const QRect& area);

} // namespace brisolo
