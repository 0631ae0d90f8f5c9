// The HUD's colours: every one is written as "#rrggbb" text, whether it is
// built in or arrives with a ride update, and turned into an opaque sRGB colour
// here. Nothing here fails: unusable text gives a grey (or black, see hex).
#pragma once

#include <QColor>
#include <QString>

#include <optional>

namespace brisolo {

// The colour of "#rrggbb" text. Only spaces and tabs around it are ignored (a
// trailing line break is not), one leading "#" is dropped, and what is left
// must be exactly six characters, else the result is grey 0.6. Those six are
// read as a hexadecimal number as far as they go (after leading white space
// and an optional "0x"), so "zzzzzz" is black and "12zzzz" is 0x000012.
QColor hex(const QString& text);

// Shared colour of labels and secondary text.
const QColor& muted();

// Status colour for the training application's class names: green for "c-ok", amber for
// "c-warn", red for "c-bad", looked for as exact substrings in that order.
// Anything else, or no class at all, gives none and the caller picks.
std::optional<QColor> classColor(const std::optional<QString>& classes);

} // namespace brisolo
