#!/usr/bin/python3
"""The status item in the tray of a bar riders use: waybar on headless sway
and, where the release has it, labwc. The HUD runs as in a session, with the
bar's own StatusNotifierItem watcher on the session bus; the icon shows in
the bar, drawn from the picture the item offers (the compositor's screenshot
against it); a right click on it in the bar opens the item's menu as the bar
draws it (from the item's exported menu, not the HUD's own window); and
"Lock in place" chosen there with the pointer makes settings.json say so.

  panel_tray.py BUILD_DIR [sway labwc]

Run as root (sway runs as an unprivileged user). Exit status 0 when every row
passes; each failure is printed with what was seen, and its work folder kept."""

import json
import os
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import desktops as d  # noqa: E402
import tools  # noqa: E402

TOOLS = ("sway", "waybar", "Xwayland", "grim", "xhost", "dbus-daemon", "convert", "compare",
         "/usr/lib/python3/dist-packages/gi/__init__.py")
WATCHER = ("org.kde.StatusNotifierWatcher", "/StatusNotifierWatcher")
ITEM = "org.kde.StatusNotifierItem"
MENU = "com.canonical.dbusmenu"
BAR_HEIGHT = 30
ICON_SIZE = 24
BAR_BG = "#202020"
# Root mean square difference (0..1) between the icon in the bar and the
# item's picture reduced to the bar's icon size by ImageMagick: the bar
# reduces it with a filter of its own. Measured 0.014 on waybar 0.9.17; the
# slot left blank 0.18, the picture mirrored 0.13.
MOST_ICON_RMSE = 0.06
# Lightness (0..255) of ink in the bar's menu (Adwaita: dark text on white);
# the separators' light lines and the white between rows stay above.
INK = 160


class Labwc(d.Compositor):
    """Headless labwc with XWayland, run as an unprivileged user as sway is.
    Only what this test needs: the bar and the HUD on it, screenshots and
    the wlr virtual pointer."""
    name = "labwc"
    shot_method = "grim (wlr-screencopy)"

    def start(self):
        import pwd
        user = pwd.getpwnam(d.USER)
        os.chown(self.runtime, user.pw_uid, user.pw_gid)
        os.chmod(self.work, 0o755)
        config = os.path.join(self.work, "labwc")
        os.makedirs(config)
        display_file = os.path.join(self.runtime, "display")
        with open(os.path.join(config, "autostart"), "w") as f:
            # Its Xwayland lets only its own user in; the test runs as root.
            # XWayland starts lazily: the first X11 client wakes it.
            f.write("xhost +si:localuser:root >/dev/null && echo $DISPLAY > %s.tmp && mv %s.tmp %s\n"
                    % (display_file, display_file, display_file))
        with open(os.path.join(config, "rc.xml"), "w") as f:
            f.write('<?xml version="1.0"?>\n<labwc_config><core><xwaylandPersistence>yes</xwaylandPersistence>'
                    '</core></labwc_config>\n')
        os.chown(config, user.pw_uid, user.pw_gid)
        env = self.base_env()
        env.update(HOME=self.runtime, WLR_BACKENDS="headless", WLR_LIBINPUT_NO_DEVICES="1", WLR_RENDERER="pixman",
                   WLR_HEADLESS_OUTPUTS="1")
        self.popen(["setpriv", "--reuid=" + d.USER, "--regid=%d" % user.pw_gid, "--clear-groups",
                    "labwc", "-C", config], env)
        display = d.wait_for(lambda: os.path.exists(display_file) and open(display_file).read().strip(), 20)
        if not display:
            return False
        sockets = sorted(p for p in os.listdir(self.runtime) if p.startswith("wayland-") and not p.endswith(".lock"))
        if not sockets:
            return False
        self.env = dict(DISPLAY=display, WAYLAND_DISPLAY=os.path.join(self.runtime, sockets[0]))
        return True

    def screenshot(self, path):
        env = dict(self.base_env(), **self.env)
        return subprocess.run(["grim", path], env=env, capture_output=True, timeout=20).returncode == 0


def offered(package):
    """Whether this release's package lists have a version of it to install."""
    out = subprocess.run(["apt-cache", "policy", package], capture_output=True, text=True).stdout
    return any(line.strip().startswith("Candidate:") and "(none)" not in line for line in out.splitlines())


def gray(path):
    """The screenshot's lightness, one byte a pixel, and its size."""
    size = subprocess.run(["identify", "-format", "%w %h", path], capture_output=True, text=True).stdout.split()
    w, h = int(size[0]), int(size[1])
    raw = subprocess.run(["convert", path, "-colorspace", "gray", "-depth", "8", "gray:-"],
                         capture_output=True).stdout
    return raw, w, h


def bar_icon(path):
    """Where something other than the bar's background is drawn in the bar:
    x, y, w, h, or None."""
    out = subprocess.run(["convert", path, "-crop", "0x%d+0+0" % BAR_HEIGHT, "+repage",
                          "-fuzz", "3%", "-fill", "black", "-opaque", BAR_BG, "-fill", "white", "+opaque", "black",
                          "-format", "%@", "info:"], capture_output=True, text=True).stdout.strip()
    # WxH+X+Y; a blank bar gives its whole size or nothing.
    try:
        wh, x, y = out.split("+")
        w, h = (int(v) for v in wh.split("x"))
    except ValueError:
        return None
    return None if w >= 400 or w == 0 else (int(x), int(y), w, h)


def item_picture(comp, bus, service, path, out):
    """The largest picture the item offers (IconPixmap: ARGB, big-endian), as a PNG."""
    pixmaps = comp.bus_call(bus, service, path, "org.freedesktop.DBus.Properties", "Get", "(ss)",
                            (ITEM, "IconPixmap"))[0]
    if not pixmaps:
        return None
    w, h, data = max(pixmaps, key=lambda p: p[0] * p[1])
    data = bytes(data)
    rgba = bytearray(len(data))
    rgba[0::4], rgba[1::4], rgba[2::4], rgba[3::4] = data[1::4], data[2::4], data[3::4], data[0::4]
    raw = out + ".rgba"
    with open(raw, "wb") as f:
        f.write(rgba)
    subprocess.run(["convert", "-size", "%dx%d" % (w, h), "-depth", "8", "rgba:" + raw, out], check=True)
    return out


def icon_difference(shot, picture, work):
    """RMSE of the best place of the item's picture, reduced to the bar's icon
    size over the bar's background, within the bar's right end."""
    ref = os.path.join(work, "icon-reference.png")
    subprocess.run(["convert", picture, "-resize", "%dx%d" % (ICON_SIZE, ICON_SIZE), "-background", BAR_BG,
                    "-flatten", ref], check=True)
    strip = os.path.join(work, "bar-end.png")
    subprocess.run(["convert", shot, "-gravity", "NorthEast", "-crop", "80x%d+0+0" % BAR_HEIGHT, "+repage",
                    "-alpha", "off", strip], check=True)
    out = subprocess.run(["compare", "-metric", "RMSE", "-subimage-search", strip, ref, "null:"],
                         capture_output=True, text=True).stderr
    try:
        return float(out.split("(")[1].split(")")[0])
    except (IndexError, ValueError):
        return None


def labels(node):
    """The labels of the visible entries of a menu's top level as GetLayout
    gives it, separators left out, in order: the rows the bar draws."""
    out = []
    for child in node[2]:
        props = child[1]
        if not props.get("visible", True) or props.get("type") == "separator":
            continue
        out.append(props.get("label", "").replace("_", "", 1) if "_" in props.get("label", "") else
                   props.get("label", ""))
    return out


def menu_rows(shot):
    """The bar's menu in a screenshot: its box (the white under the bar: the
    desktop and the bar are dark) and the rows of ink in it, each (top, bottom)."""
    box = subprocess.run(["convert", shot, "-chop", "0x%d" % BAR_HEIGHT, "-colorspace", "gray", "-threshold", "95%", "-format", "%@", "info:"],
                         capture_output=True, text=True).stdout.strip()
    try:
        wh, left, top = box.split("+")
        width, height = (int(v) for v in wh.split("x"))
        left, top = int(left), int(top) + BAR_HEIGHT
    except ValueError:
        return None
    if width < 60 or height < 40 or width > 600:
        return None
    raw, w, _ = gray(shot)
    # Text starts after the check box column; the submenus' arrows are at the right.
    xs = range(left + 28, left + width - 28)
    rows, start = [], None
    for y in range(top, top + height + 1):
        ink = any(raw[y * w + x] < INK for x in xs)
        if ink and start is None:
            start = y
        elif not ink and start is not None:
            if y - start >= 4:
                rows.append((start, y))
            start = None
    return dict(box=(left, top, width, height), rows=rows)


class Row:
    def __init__(self, name):
        self.name = name
        self.failures = []
        self.notes = []
        self.seconds = 0


def check(comp, work, build):
    """One compositor: the bar, the HUD, the icon, the menu, the lock."""
    row = Row("waybar on " + comp.name)
    t0 = time.monotonic()
    fail = row.failures.append
    desk = d.Desk(comp, work)
    try:
        if not comp.start():
            fail("%s did not start: %s" % (comp.name, comp.tail()))
            return row
        # A session bus of the desktop's own, with no portals: the HUD's key
        # request is not what this test is about.
        no_portals = os.path.join(work, "no-portals")
        os.makedirs(no_portals)
        env = dict(comp.base_env(), **comp.env)
        bus_proc = subprocess.Popen(["dbus-daemon", "--session", "--nofork", "--nosyslog", "--print-address=1",
                                     "--address=unix:path=" + os.path.join(work, "bus")],
                                    env=dict(env, XDG_DESKTOP_PORTAL_DIR=no_portals), stdout=subprocess.PIPE,
                                    stderr=subprocess.DEVNULL)
        desk.children.append(bus_proc)
        address = bus_proc.stdout.readline().decode().strip()
        if not address:
            fail("the session bus did not start")
            return row
        comp.env["DBUS_SESSION_BUS_ADDRESS"] = address
        desk.env["DBUS_SESSION_BUS_ADDRESS"] = address
        env["DBUS_SESSION_BUS_ADDRESS"] = address
        bus = comp.gio_bus()

        # The bar: its tray alone, on top, with plain colours to tell it apart.
        config = os.path.join(work, "waybar.json")
        with open(config, "w") as f:
            json.dump({"layer": "top", "position": "top", "height": BAR_HEIGHT, "modules-right": ["tray"],
                       "tray": {"icon-size": ICON_SIZE, "spacing": 4}}, f)
        style = os.path.join(work, "waybar.css")
        with open(style, "w") as f:
            f.write("* { font-family: sans-serif; font-size: 12px; }\n"
                    "window#waybar { background: %s; }\n" % BAR_BG)
        desk.spawn(["waybar", "-c", config, "-s", style], env=dict(env, NO_AT_BRIDGE="1", GTK_THEME="Adwaita"),
                   log_name="waybar.log")
        if not d.wait_for(lambda: owned(comp, bus, WATCHER[0]), 20):
            fail("waybar's StatusNotifierItem watcher never came on the bus: " + tail(work, "waybar.log"))
            return row

        config_home = os.path.join(work, "config")
        hud_runtime = os.path.join(work, "hud-run")
        os.makedirs(hud_runtime, mode=0o700)
        hud_env = dict(env, XDG_CONFIG_HOME=config_home, XDG_RUNTIME_DIR=hud_runtime, XDG_SESSION_TYPE="wayland")
        desk.spawn([os.path.join(build, "brisolo-hud")], env=hud_env, log_name="hud.log")
        items = d.wait_for(lambda: registered(comp, bus), 20)
        if not items:
            fail("the HUD's item never registered with waybar's watcher: " + tail(work, "hud.log"))
            return row
        service, _, path = items[0].partition("/")
        path = "/" + path

        # The icon, once drawn.
        picture = item_picture(comp, bus, service, path, os.path.join(work, "item-picture.png"))
        if not picture:
            fail("the item offers no picture (IconPixmap)")
            return row
        shot = os.path.join(work, "bar.png")
        icon = d.wait_for(lambda: comp.screenshot(shot) and bar_icon(shot), 10)
        if not icon:
            fail("nothing drawn in the bar (%s)" % shot)
            return row
        rmse = d.wait_for(lambda: comp.screenshot(shot) and (lambda r: r if r is not None and r <= MOST_ICON_RMSE
                                                             else None)(icon_difference(shot, picture, work)), 5)
        seen = icon_difference(shot, picture, work) if rmse is None else rmse
        row.notes.append("icon in the bar at %s, RMSE %s against the item's picture" % (
            "%d,%d %dx%d" % icon, "%.4f" % seen if seen is not None else "-"))
        if rmse is None:
            fail("the bar's icon is not the item's picture (RMSE %s, most %g; %s)" % (seen, MOST_ICON_RMSE, shot))
            return row

        # The menu the bar makes of the item's, opened by a right click on the icon.
        layout = comp.bus_call(bus, service, str(comp.bus_call(bus, service, path, "org.freedesktop.DBus.Properties",
                                                              "Get", "(ss)", (ITEM, "Menu"))[0]),
                               MENU, "GetLayout", "(iias)", (0, -1, []))[1]
        names = labels(layout)
        if "Lock in place" not in names:
            fail("the item's menu has no \"Lock in place\": %s" % names)
            return row
        # In the screen's pixels, whatever size the compositor gave it.
        vp = d.VirtualPointer(comp.env["WAYLAND_DISPLAY"], *gray(shot)[1:])
        try:
            x, y, w, h = icon
            centre = (x + w // 2, y + h // 2)
            glide(vp, (centre[0] - 200, 300), 1)
            glide(vp, centre, 20)
            vp.button(True, d.BTN_RIGHT)
            vp.button(False, d.BTN_RIGHT)
            menu_shot = os.path.join(work, "menu.png")
            # Drawn once every row is there.
            menu = d.wait_for(lambda: comp.screenshot(menu_shot) and (
                lambda m: m if m and len(m["rows"]) == len(names) else None)(menu_rows(menu_shot)), 10)
            if not menu:
                seen = menu_rows(menu_shot) if os.path.exists(menu_shot) else None
                fail("no menu of %d rows under the icon (seen: %s; %s)" % (len(names), seen, menu_shot))
                return row
            row.notes.append("menu at %s with %d rows" % ("%d,%d %dx%d" % menu["box"], len(menu["rows"])))
            if desk.popup_menu():
                fail("the HUD's own menu opened, not the bar's")
            top, bottom = menu["rows"][names.index("Lock in place")]
            mx = menu["box"][0] + menu["box"][2] // 2
            glide(vp, (mx, (top + bottom) // 2), 15)
            vp.button(True)
            vp.button(False)
        finally:
            vp.wire.sock.close()
        settings = os.path.join(config_home, "brisolo-hud", "settings.json")

        def locked():
            try:
                with open(settings) as f:
                    return json.load(f).get("locked") is True
            except (OSError, ValueError):
                return False

        if not d.wait_for(locked, 10):
            fail("settings.json does not say \"locked\": true after \"Lock in place\" in the bar's menu (%s)"
                 % (open(settings).read().strip() if os.path.exists(settings) else "no file"))
        checked = d.wait_for(lambda: lock_toggle(comp, bus, service, path, layout) == 1, 5)
        if not checked:
            fail("the item's menu does not show \"Lock in place\" checked")
        return row
    finally:
        desk.close()
        comp.stop()
        row.seconds = round(time.monotonic() - t0)


def lock_toggle(comp, bus, service, path, _):
    menu = str(comp.bus_call(bus, service, path, "org.freedesktop.DBus.Properties", "Get", "(ss)", (ITEM, "Menu"))[0])
    layout = comp.bus_call(bus, service, menu, MENU, "GetLayout", "(iias)", (0, -1, []))[1]
    for child in layout[2]:
        if child[1].get("label", "").replace("_", "") == "Lock in place":
            return child[1].get("toggle-state")
    return None


def glide(vp, to, steps):
    x0, y0 = vp.at
    for i in range(1, steps + 1):
        vp.move(x0 + (to[0] - x0) * i // steps, y0 + (to[1] - y0) * i // steps)
        time.sleep(0.02)


def owned(comp, bus, name):
    return comp.bus_call(bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                         "NameHasOwner", "(s)", (name,))[0]


def registered(comp, bus):
    try:
        return list(comp.bus_call(bus, *WATCHER, "org.freedesktop.DBus.Properties", "Get", "(ss)",
                                  (WATCHER[0], "RegisteredStatusNotifierItems"))[0])
    except Exception:  # noqa: BLE001 - the watcher not there yet
        return []


def tail(work, name):
    try:
        with open(os.path.join(work, name), errors="replace") as f:
            return " | ".join(f.read().strip().splitlines()[-3:])
    except OSError:
        return ""


def main(argv):
    build = os.path.abspath(argv[0] if argv else d.BUILD)
    # The helper that tells the HUD's own windows apart is read from there too.
    d.BUILD = build
    names = argv[1:] or ["sway", "labwc"]
    need = list(TOOLS) + (["labwc"] if "labwc" in names and shutil.which("labwc") else [])
    why = tools.missing(need)
    if why:
        print("FAIL: " + why)
        return 1
    d.end_cleanly_on_term()
    failed = False
    for name in names:
        work = tempfile.mkdtemp(prefix="brisolo-tray-%s-" % name)
        if name == "labwc" and not shutil.which("labwc"):
            if offered("labwc"):
                failed |= d.report_row("waybar on labwc", 0, ["labwc is offered here but not installed "
                                                              "(scripts/setup.sh --tests installs it)"], work, [])
            else:
                print("SKIP waybar on labwc (this release has no labwc)")
                shutil.rmtree(work, ignore_errors=True)
            continue
        comp = d.Sway(work) if name == "sway" else Labwc(work)
        row = check(comp, work, build)
        failed |= d.report_row(row.name, row.seconds, row.failures, work, row.notes)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
