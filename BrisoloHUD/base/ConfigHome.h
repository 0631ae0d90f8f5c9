// Where the user's configuration lives: ${XDG_CONFIG_HOME:-$HOME/.config}.
// A relative XDG_CONFIG_HOME is ignored, as the base directory rules say.
#pragma once

#include <QString>

namespace brisolo {

QString configHome();

} // namespace brisolo
