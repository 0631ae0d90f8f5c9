/*
 * Chooses the desktop backend from Qt's platform name at run time, with NullDesktop standing in
 * wherever X11 is not used.
 */
#include "shell/Desktop.h"

#include "shell/X11Desktop.h"

#include <QGuiApplication>
#include <QWindow>

namespace brisolo {

std::unique_ptr<Desktop> Desktop::forPlatform()
{
    const QString platform = QGuiApplication::platformName();
    // A failed X11 connection falls through, so NullDesktop gets true; "wayland-egl" gives it
    // false.
    if (platform == QLatin1String("xcb"))
        if (auto x11 = X11Desktop::connect())
            return x11;
    // Wayland's plugins are "wayland", "wayland-egl" and the like.
    return std::make_unique<NullDesktop>(!platform.startsWith(QLatin1String("wayland")));
}

void NullDesktop::passPointerThrough(QWindow* window, bool through)
{
    window->setFlag(Qt::WindowTransparentForInput, through);
}

} // namespace brisolo
