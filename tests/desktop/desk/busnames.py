"""Names on a desktop's session bus: who holds one."""

DBUS = ("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus")


def owned(comp, bus, name):
    """Whether a program holds `name` on the bus."""
    return comp.bus_call(bus, *DBUS, "NameHasOwner", "(s)", (name,))[0]


def owner_pid(comp, bus, name):
    """The process that holds `name` on the bus, or None."""
    try:
        return comp.bus_call(bus, *DBUS, "GetConnectionUnixProcessID", "(s)", (name,))[0]
    except Exception:  # noqa: BLE001 - nobody holds it
        return None
