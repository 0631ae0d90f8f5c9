// The trace: what the program did with the desktop, for a rider to send from
// a desktop nobody here has run. One logging category per concept, quiet
// until turned on: by QT_LOGGING_RULES ("brisolo.wayland.debug=true", or
// "brisolo.*.debug=true" for all) or by --verbose. Its lines are Qt's debug
// lines of these categories; once the tray application has asked for Qt's
// messages (logQtMessages), they go to standard error alone, never to the
// system log, each as "brisolo-hud: brisolo.feed: …".
//
// Turned off, a trace line costs one test of its category's flag: its
// arguments are not even worked out.
#pragma once

#include <QLoggingCategory>

namespace brisolo {

// brisolo.feed: connections opened and closed (with why), messages dropped.
Q_DECLARE_LOGGING_CATEGORY(traceFeed)
// brisolo.wayland: the program's own Wayland client: the globals bound, the
// outputs, the layer surface's configure and closed, its scale.
Q_DECLARE_LOGGING_CATEGORY(traceWayland)
// brisolo.x11: the X11 desktop: the compositor coming and going, restacks.
Q_DECLARE_LOGGING_CATEGORY(traceX11)
// brisolo.card: shown, hidden, moved, the surface chosen and lost.
Q_DECLARE_LOGGING_CATEGORY(traceCard)
// brisolo.portal: each request to the desktop portal and its reply.
Q_DECLARE_LOGGING_CATEGORY(tracePortal)
// brisolo.tray: which kind of tray the icon went to, and what was there.
Q_DECLARE_LOGGING_CATEGORY(traceTray)

namespace trace {

// The rule that turns every category of the trace on, as --verbose does.
inline constexpr char kEverything[] = "brisolo.*.debug=true";

// Whether `category` is one of the trace's.
bool isTrace(const char* category);

// What --verbose does: from now on, rules() turns the whole trace on.
void turnOnEverything();

// The logging filter rules `base`, with kEverything after it once the whole
// trace was turned on (QT_LOGGING_RULES still wins over both).
QString rules(const QString& base);

} // namespace trace

} // namespace brisolo
