// The tray icon: U+1F6B4 BICYCLIST from the colour emoji font, or a drawn
// bicycle when that font is missing.
#pragma once

#include <QIcon>

namespace brisolo {

QIcon bicyclistIcon();
// The drawn one alone, for when the font gives nothing.
QImage drawnBicycle(int side);

} // namespace brisolo
