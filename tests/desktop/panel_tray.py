#!/usr/bin/python3
"""The status item in the tray of a bar or panel riders use: waybar on
headless sway and, where the release has them, waybar on labwc and Plasma's
own panel on KWin 6. The HUD runs as in a session, the tray's own
StatusNotifierItem watcher on the session bus; the icon shows in the tray,
drawn from the picture the item offers (the compositor's screenshot against
that picture over what was there before); a right click on it opens the
item's menu as the tray draws it (from the item's exported menu, not the
HUD's own window); and "Lock in place" chosen there with the pointer makes
settings.json say so.

  panel_tray.py BUILD_DIR [sway labwc plasma]

Run as root (sway runs as an unprivileged user). Exit status 0 when every row
passes; each failure is printed with what was seen, and its work folder kept."""

import glob
import json
import os
import shutil
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import desk as d  # noqa: E402

TOOLS = ("sway", "waybar", "Xwayland", "grim", "xhost", "dbus-daemon", "convert", "compare", "identify",
         "/usr/lib/python3/dist-packages/gi/__init__.py")
PLASMA_TOOLS = ("kwin_wayland", "plasmashell", "kded6", "/usr/lib/x86_64-linux-gnu/libexec/kactivitymanagerd")
WATCHER = ("org.kde.StatusNotifierWatcher", "/StatusNotifierWatcher")
ITEM = "org.kde.StatusNotifierItem"
MENU = "com.canonical.dbusmenu"
PROPS = "org.freedesktop.DBus.Properties"
BAR_HEIGHT = 30
ICON_SIZE = 24
BAR_BG = "#202020"
# Root mean square difference (0..1) between the icon in the tray and the
# item's picture reduced by ImageMagick to the size drawn, over what was there
# before: the tray reduces it with a filter of its own. Measured: waybar
# 0.9.17 0.014, waybar 0.12 0.016, Plasma 6.3 0.016; the picture mirrored
# 0.13, the slot left blank 0.18.
MOST_ICON_RMSE = 0.06
# Lightness (0..255) of ink in the tray's menu (dark text on white, disabled
# text grey); separators' light lines and the white between rows stay above.
INK = 185


class Labwc(d.Compositor):
    """Headless labwc with XWayland, run as an unprivileged user as sway is.
    The least this test needs (the bar and the HUD on it, screenshots, the
    wlr virtual pointer), not a desktop for the other checks."""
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
            # XWayland starts with its first client (this xhost), and is kept
            # when that leaves by the persistence below.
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


def plasma_6_offered():
    version = d.offered("plasma-workspace")
    return bool(version) and d.version_at_least(version, "4:6")


def magick(*args):
    return subprocess.run(["convert"] + [str(a) for a in args], capture_output=True, text=True).stdout.strip()


def box_of(geometry):
    """ImageMagick's WxH+X+Y as (x, y, w, h); None for nothing."""
    try:
        wh, x, y = geometry.split("+")
        w, h = (int(v) for v in wh.split("x"))
    except ValueError:
        return None
    return None if w <= 1 or h <= 1 else (int(x), int(y), w, h)


def changed(before, after, region):
    """The box, in screen pixels, of what differs between two screenshots
    within region (x, y, w, h)."""
    x, y, w, h = region
    box = box_of(magick(before, after, "-crop", "%dx%d+%d+%d" % (w, h, x, y), "+repage", "-compose", "difference",
                        "-composite", "-colorspace", "gray", "-threshold", "8%", "-format", "%@", "info:"))
    if not box or (box[2], box[3]) == (w, h):
        return None
    return (box[0] + x, box[1] + y, box[2], box[3])


def gray(path):
    """The screenshot's lightness, one byte a pixel, and its width."""
    raw = subprocess.run(["convert", path, "-colorspace", "gray", "-depth", "8", "gray:-"],
                         capture_output=True).stdout
    return raw, d.image_size(path)[0]


def item_picture(comp, bus, service, path, out):
    """The largest picture the item offers (IconPixmap: ARGB, big-endian), as a PNG."""
    pixmaps = comp.bus_call(bus, service, path, PROPS, "Get", "(ss)", (ITEM, "IconPixmap"))[0]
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


def icon_difference(before, after, icon, picture, work):
    """RMSE between what the tray drew around icon (the box of what changed)
    and the item's picture over the colour the screen had there before, at
    the best place and size near those its content's box gives."""
    side = int(magick(picture, "-format", "%w", "info:"))
    content = box_of(magick(picture, "-trim", "-format", "%@", "info:"))
    if not content:
        return None
    x, y, w, h = icon
    around = "%dx%d+%d+%d" % (w + 12, h + 12, x - 6, y - 6)
    background = magick(before, "-crop", around, "+repage", "-scale", "1x1!", "-format", "#%[hex:u.p{0,0}]", "info:")
    area = os.path.join(work, "icon-seen.png")
    subprocess.run(["convert", after, "-crop", around, "+repage", "-alpha", "off", area], check=True)
    estimate = round(side * max(w / content[2], h / content[3]))
    best = None
    for drawn in range(estimate - 2, estimate + 3):
        if drawn > min(w, h) + 10:
            continue
        ref = os.path.join(work, "icon-reference-%d.png" % drawn)
        subprocess.run(["convert", picture, "-resize", "%dx%d!" % (drawn, drawn), "-background", background[:7],
                        "-flatten", "-alpha", "off", ref], check=True)
        out = subprocess.run(["compare", "-metric", "RMSE", "-subimage-search", area, ref, "null:"],
                             capture_output=True, text=True).stderr
        try:
            rmse = float(out.split("(")[1].split(")")[0])
        except (IndexError, ValueError):
            continue
        best = rmse if best is None else min(best, rmse)
    return best


def labels(node):
    """The labels of the visible entries of a menu's top level as GetLayout
    gives it, separators left out, in order: the rows a tray draws."""
    return [child[1].get("label", "") for child in node[2]
            if child[1].get("visible", True) and child[1].get("type") != "separator"]


def menu_rows(before, after, region):
    """The tray's menu: its box (what the right click changed within region)
    and the rows of ink in it, each (top, bottom)."""
    box = changed(before, after, region)
    if not box or box[2] < 60 or box[3] < 40:
        return None
    left, top, width, height = box
    raw, w = gray(after)
    # Text starts after the check box column; the submenus' arrows are at the right.
    xs = range(left + 30, left + width - 30)
    rows, start = [], None
    for y in range(top, top + height + 1):
        ink = y < top + height and any(raw[y * w + x] < INK for x in xs)
        if ink and start is None:
            start = y
        elif not ink and start is not None:
            if y - start >= 4:
                rows.append((start, y))
            start = None
    return dict(box=box, rows=rows)


def watcher_property(comp, bus, name):
    try:
        return comp.bus_call(bus, *WATCHER, PROPS, "Get", "(ss)", (WATCHER[0], name))[0]
    except Exception:  # noqa: BLE001 - the watcher not there yet
        return None


class Waybar:
    """waybar with its tray alone, on top, in plain colours to tell it apart,
    on a session bus of the desktop's own."""

    def __init__(self, comp):
        self.comp = comp
        self.name = "waybar on " + comp.name

    def start(self, desk, work):
        comp = self.comp
        # No portals: the HUD's key request is not what this test is about.
        no_portals = os.path.join(work, "no-portals")
        os.makedirs(no_portals)
        env = dict(comp.base_env(), **comp.env)
        bus = subprocess.Popen(["dbus-daemon", "--session", "--nofork", "--nosyslog", "--print-address=1",
                                "--address=unix:path=" + os.path.join(work, "bus")],
                               env=dict(env, XDG_DESKTOP_PORTAL_DIR=no_portals), stdout=subprocess.PIPE,
                               stderr=subprocess.DEVNULL)
        desk.children.append(bus)
        address = bus.stdout.readline().decode().strip()
        if not address:
            return "the session bus did not start"
        comp.env["DBUS_SESSION_BUS_ADDRESS"] = desk.env["DBUS_SESSION_BUS_ADDRESS"] = address
        config = os.path.join(work, "waybar.json")
        with open(config, "w") as f:
            json.dump({"layer": "top", "position": "top", "height": BAR_HEIGHT, "modules-right": ["tray"],
                       "tray": {"icon-size": ICON_SIZE, "spacing": 4}}, f)
        style = os.path.join(work, "waybar.css")
        with open(style, "w") as f:
            f.write("* { font-family: sans-serif; font-size: 12px; }\nwindow#waybar { background: %s; }\n" % BAR_BG)
        desk.spawn(["waybar", "-c", config, "-s", style], env=dict(desk.env, NO_AT_BRIDGE="1", GTK_THEME="Adwaita"),
                   log_name="waybar.log")
        if not d.wait_for(lambda: d.owned(comp, comp.gio_bus(), WATCHER[0]), 20):
            return "waybar's StatusNotifierItem watcher never came on the bus: " + d.tail(work, "waybar.log")
        return None

    def tray(self, size):
        """Where the tray's icons go: the bar."""
        return (0, 0, size[0], BAR_HEIGHT)

    def drawn(self, shot, size):
        """The bar is on screen, in its colour."""
        return magick(shot, "-crop", "%dx%d+0+0" % (size[0], BAR_HEIGHT), "+repage", "-scale", "1x1!",
                      "-format", "#%[hex:u.p{0,0}]", "info:")[:7].lower() == BAR_BG

    def menu_region(self, size, icon):
        """Where its menu opens: under the bar."""
        return (0, BAR_HEIGHT, size[0], size[1] - BAR_HEIGHT)

    def pointer(self, size):
        return d.VirtualPointer(self.comp.env["WAYLAND_DISPLAY"], *size)


class PlasmaKWin(d.KWin):
    """KWin 6 for Plasma's shell; no portals on its bus (see Waybar)."""

    def base_env(self):
        env = super().base_env()
        no_portals = os.path.join(self.work, "no-portals")
        os.makedirs(no_portals, exist_ok=True)
        env["XDG_DESKTOP_PORTAL_DIR"] = no_portals
        return env


class PlasmaPanel:
    """Plasma's shell with its default panel at the bottom, as a session
    starts it: the activity manager and kded beside it, kded's tray watcher
    loaded, on KWin's session bus."""

    def __init__(self, comp):
        self.comp = comp
        self.name = "Plasma's panel on KWin"

    def start(self, desk, work):
        comp = self.comp
        env = dict(desk.env, XDG_CURRENT_DESKTOP="KDE", KDE_FULL_SESSION="true", KDE_SESSION_VERSION="6",
                   XDG_SESSION_TYPE="wayland", QT_QPA_PLATFORM="wayland")
        activities = glob.glob("/usr/lib/*/libexec/kactivitymanagerd")
        if not activities:
            return "kactivitymanagerd is missing (scripts/setup.sh --tests installs it)"
        desk.spawn(activities[:1], env=env, log_name="kactivitymanagerd.log")
        desk.spawn(["kded6"], env=env, log_name="kded6.log")
        bus = comp.gio_bus()
        # plasmashell will not load its shell without the activity manager.
        if not d.wait_for(lambda: d.owned(comp, bus, "org.kde.ActivityManager") and d.owned(comp, bus, "org.kde.kded6"),
                          20):
            return "the activity manager or kded did not come on the bus: %s; %s" % (
                d.tail(work, "kactivitymanagerd.log"), d.tail(work, "kded6.log"))
        # What a session's start does for the tray: kded's watcher module.
        if not comp.bus_call(bus, "org.kde.kded6", "/kded", "org.kde.kded6", "loadModule", "(s)",
                             ("statusnotifierwatcher",))[0]:
            return "kded did not load its statusnotifierwatcher module: " + d.tail(work, "kded6.log")
        desk.spawn(["plasmashell", "--no-respawn"], env=env, log_name="plasmashell.log")
        # The panel's tray says it is there as the watcher's host.
        if not d.wait_for(lambda: watcher_property(comp, bus, "IsStatusNotifierHostRegistered"), 60, 0.25):
            return "Plasma's tray never registered with the watcher: " + d.tail(work, "plasmashell.log")
        return None

    def tray(self, size):
        """The panel along the bottom, from its middle to the tray's own
        expander, which an item's icon comes to the left of: the clock, which
        changes by itself, is right of that (Plasma 6.3, 1280 px wide)."""
        return (size[0] // 2, size[1] - 60, size[0] - size[0] // 2 - 148, 60)

    def drawn(self, shot, size):
        """The panel is on screen: light (Breeze) over the darker wallpaper."""
        x, y, w, h = self.tray(size)
        mean = magick(shot, "-crop", "%dx%d+%d+%d" % (w, 20, x, size[1] - 36), "+repage", "-colorspace", "gray",
                      "-format", "%[fx:mean]", "info:")
        return float(mean or 0) > 0.6

    def menu_region(self, size, icon):
        """Its menu opens above the item, over the panel's top: above the item's highlight."""
        return (0, 0, size[0], icon[1] - 6)

    def pointer(self, size):
        return d.FakePointer(self.comp.env["WAYLAND_DISPLAY"], *size)


def settings_locked(path):
    try:
        with open(path) as f:
            return json.load(f).get("locked") is True
    except (OSError, ValueError):
        return False


def check(host, row):
    """One tray: its desktop and host, the HUD, the icon, the menu, the lock."""
    comp, work, session = host.comp, row.work, row.session
    row.later(comp.stop)
    desk = d.Desk(comp, work, session)
    row.later(desk.close)
    if not comp.start():
        return row.fail("%s did not start: %s" % (comp.name, comp.tail()))
    desk.env.update(comp.env)
    why = host.start(desk, work)
    if why:
        return row.fail(why)
    bus = comp.gio_bus()
    # The tray before the HUD: drawn, and the same in two looks running.
    empty = os.path.join(work, "tray-empty.png")
    look = os.path.join(work, "tray-look.png")

    def tray_settled():
        if not comp.screenshot(look):
            return False
        size = d.image_size(look)
        same = os.path.exists(empty) and host.drawn(look, size) and not changed(empty, look, host.tray(size))
        os.replace(look, empty)
        return same

    if not d.wait_for(tray_settled, 30, 0.2):
        return row.fail("the tray was not drawn, or kept changing (%s)" % empty)
    size = d.image_size(empty)

    config_home = os.path.join(work, "config")
    hud_runtime = os.path.join(work, "hud-run")
    os.makedirs(hud_runtime, mode=0o700)
    hud_env = dict(desk.env, XDG_CONFIG_HOME=config_home, XDG_RUNTIME_DIR=hud_runtime,
                   XDG_SESSION_TYPE="wayland")
    desk.spawn([session.program("brisolo-hud")], env=hud_env, log_name="hud.log")
    items = d.wait_for(lambda: watcher_property(comp, bus, "RegisteredStatusNotifierItems"), 20)
    if not items:
        return row.fail("the HUD's item never registered with the tray's watcher: " + d.tail(work, "hud.log"))
    service, _, path = items[0].partition("/")
    path = "/" + path
    picture = item_picture(comp, bus, service, path, os.path.join(work, "item-picture.png"))
    if not picture:
        return row.fail("the item offers no picture (IconPixmap)")

    # The icon, once drawn: what changed in the tray, against the picture.
    shot = os.path.join(work, "tray.png")
    seen = {}

    def icon_drawn():
        if not comp.screenshot(shot):
            return None
        icon = changed(empty, shot, host.tray(size))
        if not icon:
            return None
        seen.update(icon=icon, rmse=icon_difference(empty, shot, icon, picture, work))
        return icon if seen["rmse"] is not None and seen["rmse"] <= MOST_ICON_RMSE else None

    icon = d.wait_for(icon_drawn, 15, 0.2)
    if not seen:
        return row.fail("nothing came in the tray (%s)" % shot)
    row.note("icon at %s, RMSE %s against the item's picture" % (
        "%d,%d %dx%d" % seen["icon"], "%.4f" % seen["rmse"] if seen["rmse"] is not None else "-"))
    if not icon:
        return row.fail("the tray's icon is not the item's picture (RMSE %s, most %g; %s)"
                        % (seen["rmse"], MOST_ICON_RMSE, shot))

    # The tray's menu of the item's, opened by a right click on the icon.
    menu_path = str(comp.bus_call(bus, service, path, PROPS, "Get", "(ss)", (ITEM, "Menu"))[0])

    def lock_state():
        layout = comp.bus_call(bus, service, menu_path, MENU, "GetLayout", "(iias)", (0, -1, []))[1]
        return next((c[1].get("toggle-state") for c in layout[2] if c[1].get("label") == "Lock in place"), None)

    names = labels(comp.bus_call(bus, service, menu_path, MENU, "GetLayout", "(iias)", (0, -1, []))[1])
    if "Lock in place" not in names:
        return row.fail("the item's menu has no \"Lock in place\": %s" % names)
    pointer = host.pointer(size)
    row.later(pointer.wire.sock.close)
    x, y, w, h = icon
    centre = (x + w // 2, y + h // 2)
    d.glide(pointer, (centre[0] - 200, size[1] // 2), 1)
    d.glide(pointer, centre, 20)
    # The item as the pointer leaves it (a tray may highlight it).
    comp.screenshot(shot)
    pointer.button(True, d.BTN_RIGHT)
    pointer.button(False, d.BTN_RIGHT)
    menu_shot = os.path.join(work, "menu.png")
    region = host.menu_region(size, icon)
    # Drawn once every row is there, and the same in two looks
    # running: the click goes where the menu stays.
    looks = []

    def menu_settled():
        m = comp.screenshot(menu_shot) and menu_rows(shot, menu_shot, region)
        looks.append(m if m and len(m["rows"]) == len(names) else None)
        return looks[-1] if len(looks) > 1 and looks[-1] and looks[-1] == looks[-2] else None

    menu = d.wait_for(menu_settled, 10, 0.1)
    if not menu:
        return row.fail("no menu of %d rows (%s) came (seen: %s; %s)" % (
            len(names), ", ".join(names), menu_rows(shot, menu_shot, region), menu_shot))
    row.note("menu at %s with %d rows" % ("%d,%d %dx%d" % menu["box"], len(menu["rows"])))
    if desk.popup_menu():
        row.fail("the HUD's own menu opened, not the tray's")
    top, bottom = menu["rows"][names.index("Lock in place")]
    d.glide(pointer, (menu["box"][0] + menu["box"][2] // 2, (top + bottom) // 2), 15)
    pointer.button(True)
    pointer.button(False)
    settings = session.settings_file(config_home)
    if not d.wait_for(lambda: settings_locked(settings), 10):
        row.fail("settings.json does not say \"locked\": true after \"Lock in place\" in the tray's menu (%s)"
                 % (open(settings).read().strip() if os.path.exists(settings) else "no file"))
    if not d.wait_for(lambda: lock_state() == 1, 5):
        row.fail("the item's menu does not show \"Lock in place\" checked")
    return row


HOSTS = {"sway": lambda work: Waybar(d.Sway(work)), "labwc": lambda work: Waybar(Labwc(work)),
         "plasma": lambda work: PlasmaPanel(PlasmaKWin(work))}
TITLES = {"sway": "waybar on sway", "labwc": "waybar on labwc", "plasma": "Plasma's panel on KWin"}
# Where the release offers them, they must be here: what each row runs beside TOOLS.
NEEDS = {"labwc": ("labwc",), "plasma": PLASMA_TOOLS}


def here(name):
    """Whether this release has the row's desktop: installed, or offered."""
    if name == "labwc":
        return shutil.which("labwc") or d.offered("labwc")
    if name == "plasma":
        return shutil.which("plasmashell") or plasma_6_offered()
    return True


def tools(names):
    return TOOLS + tuple(t for n in names if n in NEEDS and here(n) for t in NEEDS[n])


def case(name):
    if name not in HOSTS:
        return None
    return d.Case(TITLES[name], lambda row: check(HOSTS[name](row.work), row),
                  skip=lambda: None if here(name) else "this release has %s" % (
                      "no labwc" if name == "labwc" else "no Plasma 6"))


if __name__ == "__main__":
    d.run(__doc__, case, ["sway", "labwc", "plasma"], "tray", tools)
