#!/usr/bin/python3
"""A stand-in for the desktop portal's global shortcuts on a private bus, for
the answers a real desktop gives only now and then: a refusal, a failure, a
version 1 or 2 interface, a registry that must come first. Never for the
main path, which tests/desktop/portal_shortcut.py runs with the real portal.

  standin_portal.py BUS_ADDRESS [--version N (0: no GlobalShortcuts)] [--registry absent|required|refuse]
                    [--create 0|1|2|error] [--list 0|error] [--bind 0|1|2|2bound|error|nokey]
                    [--bound] --record FILE

Prints "ready" once it owns the portal's name. Writes to FILE one line per
call it takes, before it answers, ("Register invalid.brisolo.hud", "CreateSession", "ListShortcuts",
"BindShortcuts toggle LOGO+SHIFT+h", "ConfigureShortcuts"). The method
org.brisolo.Test.Press(id) sends Activated for the session, as a key press does."""

import argparse
import sys

from gi.repository import Gio, GLib

PATH = "/org/freedesktop/portal/desktop"
NODE = """
<node>
  %s
  %s
  <interface name="org.brisolo.Test">
    <method name="Press"><arg type="s" direction="in"/></method>
  </interface>
</node>"""
SHORTCUTS = """
  <interface name="org.freedesktop.portal.GlobalShortcuts">
    <method name="CreateSession"><arg type="a{sv}" direction="in"/><arg type="o" direction="out"/></method>
    <method name="BindShortcuts">
      <arg type="o" direction="in"/><arg type="a(sa{sv})" direction="in"/><arg type="s" direction="in"/>
      <arg type="a{sv}" direction="in"/><arg type="o" direction="out"/>
    </method>
    <method name="ListShortcuts">
      <arg type="o" direction="in"/><arg type="a{sv}" direction="in"/><arg type="o" direction="out"/>
    </method>
    %s
    <property name="version" type="u" access="read"/>
  </interface>"""
CONFIGURE = """<method name="ConfigureShortcuts">
      <arg type="o" direction="in"/><arg type="s" direction="in"/><arg type="a{sv}" direction="in"/>
    </method>"""
REGISTRY = """<interface name="org.freedesktop.host.portal.Registry">
    <method name="Register"><arg type="s" direction="in"/><arg type="a{sv}" direction="in"/></method>
    <property name="version" type="u" access="read"/>
  </interface>"""


def main():
    p = argparse.ArgumentParser()
    p.add_argument("address")
    p.add_argument("--version", type=int, default=1)
    p.add_argument("--registry", default="absent")
    p.add_argument("--create", default="0")
    p.add_argument("--list", default="0")
    p.add_argument("--bind", default="0")
    p.add_argument("--bound", action="store_true")
    p.add_argument("--record", required=True)
    # Where the description of each shortcut asked to be bound goes, one "id description" a line.
    p.add_argument("--descriptions")
    a = p.parse_args()
    record = open(a.record, "a")
    descriptions = open(a.descriptions, "a") if a.descriptions else None

    bus = Gio.DBusConnection.new_for_address_sync(
        a.address, Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT | Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION,
        None, None)
    # Version 0: a portal without the interface, as the wlroots one.
    node = Gio.DBusNodeInfo.new_for_xml(NODE % (SHORTCUTS % (CONFIGURE if a.version >= 2 else "")
                                                if a.version >= 1 else "",
                                                REGISTRY if a.registry != "absent" else ""))
    state = {"registered": set(), "called": set(), "session": None, "bound": a.bound}

    def say(line):
        record.write(line + "\n")
        record.flush()

    def sender_part(sender):
        return sender[1:].replace(".", "_")

    def respond(sender, token, code, results):
        path = "%s/request/%s/%s" % (PATH, sender_part(sender), token)
        # After the method's reply, as the portal answers.
        GLib.idle_add(lambda: bus.emit_signal(sender, path, "org.freedesktop.portal.Request", "Response",
                                              GLib.Variant("(ua{sv})", (code, results))) and False)
        return GLib.Variant("(o)", (path,))

    def shortcut_list():
        if not state["bound"]:
            return []
        return [("toggle", {"description": GLib.Variant("s", "Show or hide the HUD"),
                            "trigger_description": GLib.Variant("s", "Super+Shift+H")})]

    def answer(inv, how, sender, token, results):
        if how == "error":
            inv.return_dbus_error("org.freedesktop.portal.Error.Failed", "the stand-in fails this call")
            return
        inv.return_value(respond(sender, token, int(how), results if how == "0" else {}))

    def call(conn, sender, path, iface, method, params, inv):
        args = params.unpack()
        if iface == "org.freedesktop.host.portal.Registry":
            say("Register %s" % args[0])
            if a.registry == "refuse" or sender in state["called"] or sender in state["registered"]:
                inv.return_dbus_error("org.freedesktop.portal.Error.Failed", "registration refused")
                return
            state["registered"].add(sender)
            inv.return_value(None)
            return
        if iface == "org.brisolo.Test":
            bus.emit_signal(None, PATH, "org.freedesktop.portal.GlobalShortcuts", "Activated",
                            GLib.Variant("(osta{sv})", (state["session"], args[0], 1, {})))
            inv.return_value(None)
            return
        state["called"].add(sender)
        # A portal from 1.21 on knows an unsandboxed caller only once it registered.
        if a.registry == "required" and sender not in state["registered"]:
            say(method + " unregistered")
            inv.return_dbus_error("org.freedesktop.portal.Error.Failed", "no application id")
            return
        if method == "CreateSession":
            say("CreateSession")
            opts = args[0]
            state["session"] = "%s/session/%s/%s" % (PATH, sender_part(sender), opts["session_handle_token"])
            answer(inv, a.create, sender, opts["handle_token"], {"session_handle": GLib.Variant("s", state["session"])})
        elif method == "ListShortcuts":
            say("ListShortcuts")
            answer(inv, a.list, sender, args[1]["handle_token"],
                   {"shortcuts": GLib.Variant("a(sa{sv})", shortcut_list())})
        elif method == "BindShortcuts":
            say("BindShortcuts " + " ".join("%s %s" % (sid, props.get("preferred_trigger", ""))
                                            for sid, props in args[1]))
            if descriptions:
                for sid, props in args[1]:
                    descriptions.write("%s %s\n" % (sid, props.get("description", "")))
                descriptions.flush()
            if a.bind in ("0", "2bound"):
                state["bound"] = True
            results = {"shortcuts": GLib.Variant("a(sa{sv})", shortcut_list())}
            if a.bind == "2bound":
                # As GNOME 48's portal answers a bind that worked: "other error", the key bound in the results.
                inv.return_value(respond(sender, args[3]["handle_token"], 2, results))
                return
            answer(inv, "0" if a.bind == "nokey" else a.bind, sender, args[3]["handle_token"], results)
        elif method == "ConfigureShortcuts":
            say("ConfigureShortcuts")
            inv.return_value(None)

    def get(conn, sender, path, iface, prop):
        return GLib.Variant("u", a.version if iface.endswith("GlobalShortcuts") else 1)

    for info in node.interfaces:
        bus.register_object(PATH, info, call, get, None)
    Gio.bus_own_name_on_connection(bus, "org.freedesktop.portal.Desktop", Gio.BusNameOwnerFlags.NONE,
                                   lambda *_: print("ready", flush=True), lambda *_: sys.exit("lost the portal's name"))
    GLib.MainLoop().run()


if __name__ == "__main__":
    main()
