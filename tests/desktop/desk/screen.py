"""The screen every test desktop has, and the windows the checks cover it with."""



WIDTH, HEIGHT = 1280, 800


# sway will not run as root.
USER = "nobody"


# Spots no HUD position in this run reaches, two of them outside the xterm's
# normal place: there only a window covering the whole screen shows.
COVERS = [(100, 200, 200, 100), (10, 700, 100, 80), (1150, 100, 100, 80)]  # x, y, w, h


NATIVE_BG = "ffffc0"  # light yellow: the native client, not the xterm under it


# A native Wayland full-screen window. foot 1.13 dies of a division by zero on
# kwin_wayland's virtual output (its physical size is -1 x -1); GTK copes.
NATIVE_WINDOW = """
import gi
gi.require_version("Gtk", "3.0")
gi.require_version("Gdk", "3.0")
from gi.repository import Gdk, Gtk
css = Gtk.CssProvider()
css.load_from_data(b"window { background-color: #%s; }")
Gtk.StyleContext.add_provider_for_screen(Gdk.Screen.get_default(), css, Gtk.STYLE_PROVIDER_PRIORITY_APPLICATION)
w = Gtk.Window(title="native full-screen")
w.connect("destroy", Gtk.main_quit)
# Whether it has the focus, each time that changes: what a test reads to know
# that nothing took it.
w.connect("notify::is-active", lambda w, _: print("active", w.is_active(), flush=True))
w.fullscreen()
w.show_all()
Gtk.main()
""" % NATIVE_BG
