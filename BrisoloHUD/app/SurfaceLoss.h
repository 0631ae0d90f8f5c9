// What the HUD does when the card's surface can show it no more (the
// compositor closed the connection, or the card cannot be drawn there).
#pragma once

#include <QString>

namespace brisolo {

class Card;
class Platform;

// The card goes on, where it was and with its lock, on the platform's surface
// for after a loss; where there is none, it shows nowhere and the HUD goes on
// in the tray. `why` is what happened; one line in the log says it and what
// the HUD does now.
void carryOnAfterLoss(Card& card, Platform& platform, const QString& why);

} // namespace brisolo
