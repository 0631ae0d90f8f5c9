/*
 * Sets or clears one Qt window flag, so repeating a call is harmless.
 */
#include "card/x11/Desktop.h"

#include <QWindow>

namespace brisolo {

void NullDesktop::passPointerThrough(QWindow* window, bool through)
{
    window->setFlag(Qt::WindowTransparentForInput, through);
}

} // namespace brisolo
