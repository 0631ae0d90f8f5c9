#include "program/Usage.h"

#include "state/Blocks.h"

namespace brisolo {

QString helpText()
{
    return QStringLiteral(
        "Usage: brisolo-hud\n"
        "       brisolo-hud --snapshot FILE [workout] [hide=KEYS] [scale=FACTOR]\n"
        "       brisolo-hud --show | --hide | --toggle | --lock | --unlock | --shortcut | --quit\n"
        "       brisolo-hud --autostart on|off\n"
        "       brisolo-hud --help | --version | --diagnose\n"
        "\n"
        "Shows the numbers of a running indoor ride in a small translucent card that floats\n"
        "above every window. The training application sends them as JSON over a WebSocket to\n"
        "ws://127.0.0.1:47629. The HUD lives in the system tray; starting it again while it\n"
        "runs shows the card; the actions below do what the tray menu does.\n"
        "\n"
        "  --snapshot FILE     draw the HUD once with sample numbers into the PNG FILE, then end\n"
        "    workout           with a workout in progress\n"
        "    hide=KEYS         without the blocks named, comma-separated: ") + hideableBlockKeys() + QStringLiteral("\n"
        "    scale=FACTOR      at this size (1 is normal, 1.5 half as big again)\n"
        "  --show              show the card now to place it, starting the HUD if it is not running\n"
        "  --hide              hide the card until the next ride\n"
        "  --toggle            hide the card when it is on screen, else show it (bind it to a key)\n"
        "  --shortcut          ask the desktop again for the key that shows or hides the card\n"
        "  --lock              lock the card in place: clicks go through it to the window below\n"
        "  --unlock            unlock the card, so it can be dragged and right-clicked again\n"
        "  --quit              quit the running HUD\n"
        "  --autostart on|off  start the HUD when you log in, or stop doing so\n"
        "  --verbose           write a trace of what the HUD does with the desktop to standard error\n"
        "  --diagnose          print what the HUD finds on this desktop, showing nothing, then end\n"
        "  --help              show this help\n"
        "  --version           show the version\n"
        "\n"
        "Settings: ${XDG_CONFIG_HOME:-~/.config}/brisolo-hud/settings.json\n"
        "Try it without a ride: brisolo-sim plays a simulated one to the HUD.\n");
}

// BRISOLO_VERSION must be a quoted string literal, since the compiler joins it to its neighbours:
// "1.2" would give "brisolo-hud 1.2" and a line break.
QString versionText() { return QStringLiteral("brisolo-hud " BRISOLO_VERSION "\n"); }

} // namespace brisolo
