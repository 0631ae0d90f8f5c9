# What scripts/setup.sh installs, by who needs it; sourced by it and by the
# scripts and tests that need the same names (bash arrays).
# Building and running the programs (and npm, below): all a rider's machine gets.
run_packages=(
  build-essential cmake ninja-build pkg-config qt6-base-dev qt6-websockets-dev libxcb1-dev libxcb-shape0-dev libxcb-xfixes0-dev libgl-dev
  # the card's own Wayland connection: the client library, wayland-scanner and the protocols' descriptions
  libwayland-dev wayland-protocols
  # Qt's platform plugins; Inter, embedded in the card; the emoji the tray icon is drawn from
  qt6-qpa-plugins fonts-inter fonts-noto-color-emoji
  # the translations: lupdate and lrelease, their CMake support, and Qt's own texts in the rider's language
  qt6-l10n-tools qt6-tools-dev qt6-translations-l10n
  # Qt's Wayland platform, for a Wayland session with no X server
  qt6-wayland
)
# What the tests add.
test_packages=(
  # a real X server, window managers, tray and compositor, an independent client
  xvfb xauth openbox icewm xcompmgr feh xdotool wmctrl x11-utils imagemagick xterm
  # the window managers the HUD is checked under, and the session bus three of them need
  fluxbox xfwm4 i3-wm mutter kwin-x11 dbus
  python3 python3-websockets
  # the Japanese card's captions, drawn from a system font with the glyphs
  fonts-noto-cjk
  # the card on Wayland compositors' overlay layer: headless sway and KWin with XWayland, their
  # screenshots, a native full-screen window (GTK) and xhost to let the tests into sway's XWayland
  sway kwin-wayland xwayland grim libgl1-mesa-dri python3-gi gir1.2-gtk-3.0 x11-xserver-utils
  # the desktop's portal for the key that shows or hides the card: KDE's backend under KWin, and
  # the wlroots one, which offers no shortcuts, under sway
  xdg-desktop-portal xdg-desktop-portal-kde xdg-desktop-portal-wlr
  # a bar riders use on wlroots compositors, whose tray shows the status item and its menu
  waybar
  # weston (the X11 card through its XWayland), and wlr-randr for labwc's output scale
  weston wlr-randr
  # the package and the distribution's own checks of it; unshare for the offline first run and
  # ip for the loopback of the network the tests get in another release's tree
  dpkg-dev file appstream desktop-file-utils lintian man-db util-linux iproute2
  # the other Debian releases the tests run on, each in a tree made from the archive
  mmdebstrap
  # sanitizers and fuzzing (the name without a version is the release's own clang's runtime)
  clang libclang-rt-dev
  # the README's browser snippet, run in a real browser, headless
  chromium
)
# What the tests use where the release has it; without it they use what it has
# instead (the XEmbed tray: a StatusNotifierItem watcher on the session bus;
# labwc, the compositor the native card and the bar's tray are also checked
# under: those rows are skipped).
test_packages_where_offered=(trayer labwc)
# The card under headless GNOME Shell and the settings daemon that sets Xft.dpi,
# where the release's GNOME is 48 or newer: from 48 on XWayland scales X11
# windows natively at fractional scales; on older ones the test is skipped.
# From 48 on GNOME's portal binds a program's global shortcut too, asking the
# rider in a dialog of GNOME Settings' own: the key that shows or hides the card.
test_packages_from_gnome_48=(gnome-shell gnome-settings-daemon xdg-desktop-portal-gnome gnome-control-center)
# Plasma's own panel under KWin, where the release's Plasma is 6 or newer: the
# shell, the activity manager it will not start without, and kded, whose module
# is the tray's StatusNotifierItem watcher.
test_packages_from_plasma_6=(plasma-desktop kactivitymanagerd kded6)
# dbus-x11 where the release's desktop portal is older than 1.18 (Debian 12's
# 1.16), and not on newer ones (Debian 13's 1.20), so that each run of the tests,
# one release on the host and the other in a tree, has a machine in each state.
# With it, a program on an X display given no session bus has dbus-launch start
# one there, and the portal on it; 1.16 then takes KDE's backend, whose shortcuts
# fail outside Plasma, and the HUD says so (1.20 took GTK's: nothing to see).
# The tests give each program a bus they chose or none (tests/environment.txt).
test_packages_before_portal_1_18=(dbus-x11)

# The rounded face, only published on npm, in the folder the build takes it
# from (scripts/nunito-folder, which cmake/Fonts.cmake reads too), and the
# file whose presence says it is there.
nunito=$(<"$(dirname "${BASH_SOURCE[0]}")/nunito-folder")
nunito_font=$nunito/800ExtraBold/Nunito_800ExtraBold.ttf
