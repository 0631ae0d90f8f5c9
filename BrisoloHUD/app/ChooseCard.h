// The one place that decides which card this session gets.
#pragma once

#include "card/Card.h"

#include <memory>

namespace brisolo {

class Model;

// The card this session can show best: on the compositor's overlay layer
// where a Wayland compositor offers one, else the X11 window.
// BRISOLO_HUD_CARD=x11 or =layer forces the choice.
std::unique_ptr<Card> makeCard(Model& model);

} // namespace brisolo
