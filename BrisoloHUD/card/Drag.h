// Moving the card by hand: a left press that becomes a drag once the pointer
// has gone the drag distance, the card then following the pointer's delta.
// The same for every kind of card window; positions are global, logical.
#pragma once

#include <QPoint>
#include <Qt>

#include <optional>

namespace brisolo {

class Drag {
public:
    void press(QPoint pointer, QPoint cardAt);
    // Where the card goes with the pointer at `pointer`, once it is a drag.
    std::optional<QPoint> follow(QPoint pointer, int dragDistance);
    // Ends the press; true when it had moved the card.
    bool end();
    bool pressed() const { return pressed_; }
    bool dragging() const { return dragging_; }

private:
    bool pressed_ = false;
    bool dragging_ = false;
    QPoint pressAt_;
    QPoint startAt_;
};

// A right press, or a left press with Control, opens the card's menu.
bool opensMenu(Qt::MouseButton button, Qt::KeyboardModifiers modifiers);

} // namespace brisolo
