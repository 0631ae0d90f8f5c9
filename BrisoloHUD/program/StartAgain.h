// In a Wayland session Qt may run on XWayland (for the tray and the menu),
// and Qt ends the process when that X connection breaks: XWayland crashed,
// or the compositor ended it, to start it again for the next X11 client. The
// card on the overlay layer lost nothing, but goes with the process. So the
// HUD starts again at once, in the same process: the card, the tray and the
// feed are back within a second, with the settings as stored; the feed's
// port and the socket later starts ask are let go by the exec and taken
// again by the new start. At most a few times a minute: a display that ends
// again and again ends the HUD instead of starting it in a loop, and where
// neither an X server nor a Wayland compositor answers any more, the new
// start says so and ends, as any start does.
#pragma once

#include <QByteArray>
#include <QList>

#include <optional>

namespace brisolo {

namespace startagain {

// How many starts again within how long, at most.
inline constexpr int kMostStarts = 3;
inline constexpr qint64 kWithinSeconds = 60;

// The earlier starts again, seconds on a clock that never goes back, as the
// environment carries them to the next start ("12,40,41"); what cannot be
// read is no start.
QList<qint64> readStarts(const QByteArray& text);
QByteArray writeStarts(const QList<qint64>& starts);
// The starts that still count at `now`, and `now` itself when one more is
// allowed; nothing when there were kMostStarts within kWithinSeconds.
std::optional<QList<qint64>> oneMore(const QList<qint64>& earlier, qint64 now);

// From now on, when the process ends while Qt's X11 connection is broken,
// the program starts again instead. `qpaPlatform` is QT_QPA_PLATFORM as the
// rider's session had it, before the HUD chose one: the new start chooses
// again (XWayland may be gone for good). Call once Qt runs on X11.
void whenXEnds(const QByteArray& qpaPlatform);
// The program ends as it means to (Quit): no start again.
void never();

} // namespace startagain

} // namespace brisolo
