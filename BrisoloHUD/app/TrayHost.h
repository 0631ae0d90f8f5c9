// Where the tray icon can go on this desktop: to a StatusNotifierItem host,
// through the watcher on the session bus, or to an XEmbed tray on X11. Qt
// picks once, as the icon is made, and says nothing of it; this tells it
// for the trace and for --diagnose.
#pragma once

#include <optional>

namespace brisolo {

struct TrayHosts {
    // org.kde.StatusNotifierWatcher has an owner on the session bus.
    bool watcher = false;
    // The watcher says a host (a panel's tray) registered with it.
    bool hostRegistered = false;
    // An XEmbed tray holds the screen's tray selection; nothing off X11.
    std::optional<bool> xembed;
};

// Asks the session bus and the X server now.
TrayHosts findTrayHosts();

// Where Qt's tray icon goes with these hosts: a registered host first.
enum class TrayKind { StatusNotifierItem, XEmbed, None };
TrayKind trayKind(const TrayHosts& hosts);
const char* trayKindName(TrayKind kind);

// One line of the trace about the tray just made; asks nothing while the
// trace of the tray is off.
void traceTrayHosts();

} // namespace brisolo
