// Starting the HUD at login through the user's XDG autostart folder.
#pragma once

#include <QString>

namespace brisolo {

// ${XDG_CONFIG_HOME:-~/.config}/autostart/brisolo-hud.desktop; a relative
// XDG_CONFIG_HOME is ignored, as the base directory rules say.
QString autostartPath();

// The entry that starts `exec`, an absolute program path, at login. The path
// is quoted and escaped as desktop entries want, so any path survives.
QString autostartEntry(const QString& exec);

// `on` writes the one entry (replacing any earlier one, atomically); `off`
// removes it, and is content when there is none. False with `*error` set,
// naming the file and the cause, when the folder or file cannot be changed.
bool setAutostart(bool on, const QString& exec, QString* error);

} // namespace brisolo
