/*
 * A press records where the pointer and the card were, and each later position is that start plus
 * the whole delta, so missed moves leave no error behind.
 */
#include "card/Drag.h"

namespace brisolo {

void Drag::press(QPoint pointer, QPoint cardAt)
{
    pressed_ = true;
    dragging_ = false;
    pressAt_ = pointer;
    startAt_ = cardAt;
}

std::optional<QPoint> Drag::follow(QPoint pointer, int dragDistance)
{
    if (!pressed_)
        return std::nullopt;
    const QPoint delta = pointer - pressAt_;
    // Once dragging, the distance no longer counts, so the card can return to its start.
    if (!dragging_ && delta.manhattanLength() < dragDistance)
        return std::nullopt;
    dragging_ = true;
    return startAt_ + delta;
}

bool Drag::end()
{
    const bool dragged = dragging_;
    pressed_ = dragging_ = false;
    return dragged;
}

bool opensMenu(Qt::MouseButton button, Qt::KeyboardModifiers modifiers)
{
    return button == Qt::RightButton || (button == Qt::LeftButton && (modifiers & Qt::ControlModifier));
}

} // namespace brisolo
