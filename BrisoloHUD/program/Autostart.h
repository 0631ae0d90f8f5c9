// Starting the HUD at login through the user's XDG autostart folder.
#pragma once

#include "base/Result.h"

#include <QString>

namespace brisolo {

// ${XDG_CONFIG_HOME:-~/.config}/autostart/brisolo-hud.desktop; a relative
// XDG_CONFIG_HOME is ignored, as the base directory rules say.
QString autostartPath();

// The entry that starts `exec`, an absolute program path, at login. The path
// is quoted and escaped as desktop entries want, so any path survives.
QString autostartEntry(const QString& exec);

// `on` writes the one entry (replacing any earlier one, atomically); `off`
// removes it, and is content when there is none. A failure names the file and
// the cause when the folder or file cannot be changed.
Result<void> setAutostart(bool on, const QString& exec);

} // namespace brisolo
