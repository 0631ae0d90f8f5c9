// What --diagnose says, from facts given by hand: each fact's wording, and
// the feed port's listeners read from the kernel's tables. The desktops'
// own answers are checked where the tests start them (tst_desktop under
// X11, tests/desktop/diagnose_desktops.py under Wayland compositors).
#include "Warnings.h"
#include "program/Diagnosis.h"
#include "program/DiagnosisProbe.h"

#include <QtTest>

using namespace brisolo;

namespace {

// The facts of a sway session with the HUD running, which each row changes.
Diagnosis swaySession()
{
    // Facts left unset here, such as currentDesktop, x11Compositing and shortcuts, keep their
    // defaults. Rows that expect a line to be missing rely on that, and so does the list of keys
    // in theWholeReport().
    Diagnosis d;
    d.waylandDisplay = "wayland-1";
    d.display = ":1";
    d.qtPlatform = QStringLiteral("xcb");
    d.compositor = QStringLiteral("sway");
    d.layerShell = 4;
    d.windowManager = QStringLiteral("wlroots wm");
    d.surface = QStringLiteral("layer");
    d.surfaceWhy = QStringLiteral("the Wayland compositor has an overlay layer");
    // The Qt screen and the compositor's output share one rectangle and differ in scale, 1 against
    // 2, so a report line that took the other's scale would fail its row.
    d.qtScreens = {{QStringLiteral("XWAYLAND0"), QRect(0, 0, 1280, 800), 1}};
    d.outputs = {{QStringLiteral("output 3"), QRect(0, 0, 1280, 800), 2}};
    d.sessionBus = true;
    d.tray = {.watcher = true, .hostRegistered = true, .xembed = false};
    d.noShortcuts = QStringLiteral("the desktop portal does not offer it: org.freedesktop.DBus.Error.UnknownProperty");
    d.settingsPath = QStringLiteral("/home/r/.config/brisolo-hud/settings.json");
    d.settings = Diagnosis::Settings::Reads;
    d.port = 47629;
    d.portHolder = Diagnosis::Port::ThisProgram;
    d.portPid = 4242;
    return d;
}

using Change = std::function<void(Diagnosis&)>;

} // namespace

// Both data-driven tests work on values alone: lines() gives report() a Diagnosis built in memory,
// and listeners() gives listenersOn() the table as bytes. No row needs a desktop, a bus or an open
// port.
class TestDiagnosis : public QObject {
    Q_OBJECT
private slots:
    // QtTest calls this before each data row, not once per test function.
    void init() { warnings::failOnUnexpectedWarnings(); }
    void lines_data();
    void lines();
    void theWholeReport();
    void listeners_data();
    void listeners();
};

void TestDiagnosis::lines_data()
{
    // A streamed value must have exactly its column's type, so each lambda is wrapped in Change; a
    // bare lambda would be a type of its own.
    QTest::addColumn<Change>("change");
    QTest::addColumn<QString>("line"); // one line the report must hold
    // This is matched as a prefix, so "compositor:" rules out that line whatever follows the
    // colon. An empty string means no such check.
    QTest::addColumn<QString>("absent"); // the start of a line it must not hold, if any

    const Change none = [](Diagnosis&) {};
    QTest::newRow("Wayland with XWayland") << none << "session: Wayland (WAYLAND_DISPLAY=wayland-1; XWayland at DISPLAY=:1)"
                                           << "desktop:";
    QTest::newRow("plain X11, no Wayland facts")
        << Change([](Diagnosis& d) {
               d.waylandDisplay.clear();
               d.compositor.reset();
               d.layerShell.reset();
               d.windowManager = QStringLiteral("Openbox");
               d.x11Compositing = true;
           })
        << "window manager: Openbox (_NET_SUPPORTING_WM_CHECK's _NET_WM_NAME)" << "compositor:";
    QTest::newRow("X11 session line") << Change([](Diagnosis& d) { d.waylandDisplay.clear(); })
                                      << "session: X11 (DISPLAY=:1)" << "";
    QTest::newRow("no display at all")
        << Change([](Diagnosis& d) {
               // windowManager keeps its value from swaySession(), so the missing window manager
               // line cannot be put down to an empty fact.
               d.waylandDisplay.clear();
               d.display.clear();
               d.noDisplay = QStringLiteral("DISPLAY is not set");
               d.qtPlatform = QStringLiteral("offscreen");
           })
        << "session: none (DISPLAY is not set)" << "window manager:";
    QTest::newRow("the desktop named by the session")
        << Change([](Diagnosis& d) { d.currentDesktop = "KDE"; }) << "desktop: KDE (XDG_CURRENT_DESKTOP)" << "";
    QTest::newRow("compositor by its process")
        << none << "compositor: sway (the process serving WAYLAND_DISPLAY)" << "";
    // layerShell is still 4 here: the reason for not asking has to win over the version.
    QTest::newRow("compositor not reached")
        << Change([](Diagnosis& d) { d.waylandUnasked = QStringLiteral("cannot connect to \"wayland-9\""); })
        << "overlay layer: unknown (cannot connect to \"wayland-9\")" << "";
    QTest::newRow("layer shell version") << none << "overlay layer: zwlr_layer_shell_v1 version 4" << "";
    // With waylandUnasked unset, a missing version reads as "none"; the row above, where the
    // compositor was not reached, reads as "unknown".
    QTest::newRow("no layer shell") << Change([](Diagnosis& d) { d.layerShell.reset(); })
                                    << "overlay layer: none (the compositor offers no zwlr_layer_shell_v1)" << "";
    QTest::newRow("surface and why")
        << none << "card surface: layer (the Wayland compositor has an overlay layer)" << "";
    QTest::newRow("Qt's screen") << none << "screen: 1280x800+0+0, scale 1 (Qt's \"XWAYLAND0\")" << "";
    QTest::newRow("the compositor's output at its scale")
        << none << "output: 1280x800+0+0, scale 2 (the compositor's output 3, for the overlay layer)" << "";
    QTest::newRow("tray: a registered host wins over XEmbed")
        << Change([](Diagnosis& d) { d.tray.xembed = true; })
        << "tray: StatusNotifierWatcher on the session bus: yes, a host registered: yes; XEmbed tray "
           "(_NET_SYSTEM_TRAY_S0): yes; the icon goes to StatusNotifierItem"
        << "";
    // The assignment replaces the whole tray, not single fields. A watcher alone is not enough for
    // StatusNotifierItem: with no host registered the icon goes to XEmbed.
    QTest::newRow("tray: a watcher without a host")
        << Change([](Diagnosis& d) { d.tray = {.watcher = true, .hostRegistered = false, .xembed = true}; })
        << "tray: StatusNotifierWatcher on the session bus: yes, a host registered: no; XEmbed tray "
           "(_NET_SYSTEM_TRAY_S0): yes; the icon goes to XEmbed"
        << "";
    // Without a bus the watcher and host answers give way to "no session bus", and the emptied
    // tray reads n/a for XEmbed, not no.
    QTest::newRow("tray: no bus, nothing")
        << Change([](Diagnosis& d) {
               d.sessionBus = false;
               d.tray = {};
           })
        << "tray: no session bus; XEmbed tray (_NET_SYSTEM_TRAY_S0): n/a; the icon goes to none" << "";
    // noShortcuts still holds its refusal text, so this also checks that an offered version wins
    // over it.
    QTest::newRow("key offered") << Change([](Diagnosis& d) { d.shortcuts = 2; })
                                 << "key: the portal's GlobalShortcuts version 2" << "";
    QTest::newRow("no key") << none
                            << "key: none (the desktop portal does not offer it: "
                               "org.freedesktop.DBus.Error.UnknownProperty): bind brisolo-hud --toggle by hand"
                            << "";
    QTest::newRow("settings unreadable")
        << Change([](Diagnosis& d) {
               d.settings = Diagnosis::Settings::Unreadable;
               d.settingsWhy = QStringLiteral("it is JSON but not an object");
           })
        << "settings: /home/r/.config/brisolo-hud/settings.json: does not read as settings (it is JSON but not an "
           "object): the defaults"
        << "";
    QTest::newRow("settings missing") << Change([](Diagnosis& d) { d.settings = Diagnosis::Settings::Missing; })
                                      << "settings: /home/r/.config/brisolo-hud/settings.json: missing (the defaults)"
                                      << "";
    QTest::newRow("port held by this program")
        << none << "feed port: 127.0.0.1:47629: held by this program (process 4242, whose single-instance socket answers)"
        << "";
    // portPid stays 4242 in this row and the next, and the exact lines expected show that the
    // number is printed only when this program holds the port.
    QTest::newRow("port held by another")
        << Change([](Diagnosis& d) { d.portHolder = Diagnosis::Port::Another; })
        << "feed port: 127.0.0.1:47629: held by another program (no copy of this one holds it); the HUD gets no rides"
        << "";
    QTest::newRow("port free") << Change([](Diagnosis& d) { d.portHolder = Diagnosis::Port::Free; })
                               << "feed port: 127.0.0.1:47629: free" << "";
}

void TestDiagnosis::lines()
{
    QFETCH(Change, change);
    QFETCH(QString, line);
    QFETCH(QString, absent);
    // Each row changes its own fresh copy, so no change carries over to the next row.
    Diagnosis d = swaySession();
    change(d);
    const QStringList lines = report(d).split(u'\n');
    // contains() on a string list compares whole elements: a line with extra text before or after
    // the expected one does not count. A failure prints the full report.
    QVERIFY2(lines.contains(line), qPrintable(report(d)));
    // Every string starts with the empty string, so without this guard each row with no absent
    // text would fail.
    if (!absent.isEmpty())
        for (const QString& l : lines)
            QVERIFY2(!l.startsWith(absent), qPrintable(report(d)));
}

void TestDiagnosis::theWholeReport()
{
    // One fact a line, in the order a reader goes from the session to the feed.
    const QString r = report(swaySession());
    QVERIFY(r.endsWith(u'\n'));
    QStringList keys;
    for (const QString& line : r.trimmed().split(u'\n'))
        keys << line.section(QStringLiteral(": "), 0, 0);
    // The extra parentheses keep the commas of the braced list from being read as further macro
    // arguments.
    QCOMPARE(keys, (QStringList{"session", "compositor", "overlay layer", "window manager", "Qt platform",
                                "card surface", "screen", "output", "tray", "key", "settings", "feed port"}));
}

void TestDiagnosis::listeners_data()
{
    QTest::addColumn<QByteArray>("table");
    QTest::addColumn<QList<std::uint64_t>>("inodes");

    // The rows follow the layout of /proc/net/tcp. The heading has twelve names but a row has ten
    // fields, since the queues and the timer are each joined by a colon; the inode is the tenth
    // field.
    const QByteArray head =
        "  sl  local_address rem_address   st tx_queue rx_queue tr tm->when retrnsmt   uid  timeout inode\n";
    // 47629 is BA0D.
    QTest::newRow("listening on loopback")
        << head + "   0: 0100007F:BA0D 00000000:0000 0A 00000000:00000000 00:00000000 00000000     0        0 81234 1 0 100 0 0 10 0\n"
        << QList<std::uint64_t>{81234};
    // This row stops sooner after the inode than the one above, so the inode must be counted from
    // the left. The uid of 1000 must not be taken for it.
    QTest::newRow("listening on every address")
        << head + "   0: 00000000:BA0D 00000000:0000 0A 00000000:00000000 00:00000000 00000000  1000        0 555 1 0\n"
        << QList<std::uint64_t>{555};
    // The local port matches, so only the state excludes this row: 01 is an established
    // connection, 0A a listening socket.
    QTest::newRow("a connection to the port is no listener")
        << head + "   1: 0100007F:BA0D 0100007F:9C40 01 00000000:00000000 00:00000000 00000000     0        0 777 1 0\n"
        << QList<std::uint64_t>{};
    // The state is listening, so only the port excludes this row: hexadecimal 0277 is 631.
    QTest::newRow("another port") << head + "   0: 0100007F:0277 00000000:0000 0A 0:0 00:0 0 0 0 31 1 0\n"
                                  << QList<std::uint64_t>{};
    // The address has 32 digits instead of 8, so the port has to be found by its colon, not at a
    // fixed offset.
    QTest::newRow("IPv6, any address")
        << head + "   0: 00000000000000000000000000000000:BA0D 00000000000000000000000000000000:0000 0A "
                  "00000000:00000000 00:00000000 00000000     0        0 4321 1 0\n"
        << QList<std::uint64_t>{4321};
    // Here even the heading is missing, and the answer must be an empty list.
    QTest::newRow("empty table") << QByteArray() << QList<std::uint64_t>{};
}

void TestDiagnosis::listeners()
{
    QFETCH(QByteArray, table);
    QFETCH(QList<std::uint64_t>, inodes);
    QCOMPARE(listenersOn(table, 47629), inodes);
}

// The guiless main creates a QCoreApplication, so the test runs without a display.
QTEST_GUILESS_MAIN(TestDiagnosis)
#include "tst_diagnosis.moc"
