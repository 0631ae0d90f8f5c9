// The few X11 calls Qt 6.4 has no API for. Every function is a no-op (or
// answers "no") when the program does not run on the xcb platform.
#pragma once

#include <QString>
#include <QWidget>

namespace x11 {

// Whether an X server answers on `display` (a DISPLAY value). On failure
// `why` gets xcb's reason. Needs no QGuiApplication.
bool displayReachable(const QByteArray& display, QString* why);

// Marks a window that is not mapped yet as one that shows on every
// workspace, in no taskbar or pager, and above full-screen windows where
// the window manager allows it. The window manager drops these
// when the window is withdrawn, so call it before every show.
void prepareOverlay(WId window);

// Whether a compositing manager owns _NET_WM_CM_Sn for our screen.
bool compositorRunning();

} // namespace x11
