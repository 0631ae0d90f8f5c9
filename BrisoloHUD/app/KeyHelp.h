// What the tray menu's "Show or hide with a key…" tells where the desktop
// cannot be asked for a key: how to bind `brisolo-hud --toggle` by hand.
#pragma once

#include <QString>

namespace brisolo {

QString keyHelpText();

// The text in a small window of its own, which goes when closed; the program
// does not wait for it.
void showKeyHelp();

} // namespace brisolo
