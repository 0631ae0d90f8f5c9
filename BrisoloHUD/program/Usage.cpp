#include "program/Usage.h"

#include "feed/Server.h"
#include "program/Requests.h"
#include "state/Blocks.h"
#include "state/SettingsStore.h"

namespace brisolo {

namespace {

QString synopsis(const Request& r)
{
    QString s = QLatin1StringView(r.flag);
    if (r.argument)
        s += u' ' + QLatin1StringView(r.argument);
    return s;
}

// The synopsis lines of the requests: those for the running copy on one line,
// then each answered one that takes an argument on a line of its own, then
// the others on one line.
QString usageLines()
{
    QStringList asks, plain;
    QString out;
    for (const Request& r : requests::all()) {
        if (std::holds_alternative<Ask>(r.does))
            asks << synopsis(r);
        else if (r.argument)
            out += QStringLiteral("       brisolo-hud ") + synopsis(r) + u'\n';
        else
            plain << synopsis(r);
    }
    return QStringLiteral("       brisolo-hud ") + asks.join(QStringLiteral(" | ")) + u'\n' + out
        + QStringLiteral("       brisolo-hud ") + plain.join(QStringLiteral(" | ")) + u'\n';
}

QString optionLines()
{
    QString out;
    for (const Request& r : requests::all())
        out += QStringLiteral("  ") + synopsis(r).leftJustified(18) + QStringLiteral("  ")
            + QLatin1StringView(r.help) + u'\n';
    return out;
}

} // namespace

QString helpText()
{
    return QStringLiteral("Usage: brisolo-hud\n"
                          "       brisolo-hud --snapshot FILE [workout] [hide=KEYS] [scale=FACTOR]\n")
        + usageLines()
        + QStringLiteral(
              "\n"
              "Shows the numbers of a running indoor ride in a small translucent card that floats\n"
              "above every window. The training application sends them as JSON over a WebSocket to\n"
              "ws://127.0.0.1:%1. The HUD lives in the system tray; starting it again while it\n"
              "runs shows the card; the actions below do what the tray menu does.\n"
              "\n"
              "  --snapshot FILE     draw the HUD once with sample numbers into the PNG FILE, then end\n"
              "    workout           with a workout in progress\n"
              "    hide=KEYS         without the blocks named, comma-separated: %2\n"
              "    scale=FACTOR      at this size (1 is normal, 1.5 half as big again)\n")
              .arg(Server::kPort)
              .arg(hideableBlockKeys())
        + optionLines()
        + QStringLiteral("\n"
                         "Settings: ${XDG_CONFIG_HOME:-~/.config}/%1\n"
                         "Try it without a ride: brisolo-sim plays a simulated one to the HUD.\n")
              .arg(QLatin1StringView(SettingsStore::kFileInConfig));
}

QString versionText() { return QStringLiteral("brisolo-hud " BRISOLO_VERSION "\n"); }

} // namespace brisolo
