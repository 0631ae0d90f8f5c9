// The HUD's card on screen, whichever way this desktop shows it: an X11
// window kept above the others (HUDPanel), or a surface on a Wayland
// compositor's overlay layer (LayerCard). The visibility rules, the menu
// commands and the application see only this.
#pragma once

#include "state/HudWindow.h"

#include <QPoint>

#include <functional>
#include <memory>

class QMenu;

namespace brisolo {

class Model;

class Card : public HudWindow {
public:
    // Replaces the menu popped up on the card; the card owns it.
    virtual void setContextMenu(std::unique_ptr<QMenu> menu) = 0;
    virtual QMenu* contextMenu() const = 0;

    // From now on every move calls onMoved with the frame's new bottom-left
    // corner, when it differs from the last one reported or placed; a drag
    // calls it once, when it ends. Never where the card's position means
    // nothing, so nothing stores a place it never had.
    virtual void reportMoves(std::function<void(QPoint)> onMoved) = 0;
};

// The card this session can show best: on the compositor's overlay layer
// where a Wayland compositor offers one, else the X11 window.
// BRISOLO_HUD_CARD=x11 or =layer forces the choice.
std::unique_ptr<Card> makeCard(Model& model);

} // namespace brisolo
