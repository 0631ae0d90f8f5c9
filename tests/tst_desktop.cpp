// The real program on a real X desktop (Xvfb, openbox, a tray, xcompmgr),
// fed over the real WebSocket port like the training application does.
#include "CardPixels.h"
#include "RideFeed.h"
#include "StatusNotifierHost.h"
#include "TestEnv.h"
#include "TestTools.h"
#include "XDesktop.h"
#include "Warnings.h"
#include "card/Snap.h"
#include "card/x11/HUDPanel.h"
#include "views/Panel.h"

#include <QElapsedTimer>
#include <QRegularExpression>
#include <QTcpServer>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QWebSocket>
#include <QtTest>

namespace {

using Feed = RideFeed;

QPoint center(const XWindow& w) { return w.frame.center(); }

// Near the wallpaper: the shadow may tint it a little, a black margin is far off.
bool nearWallpaper(const QColor& c, const QColor& w)
{
    return std::abs(c.red() - w.red()) < 48 && std::abs(c.green() - w.green()) < 48 && std::abs(c.blue() - w.blue()) < 48;
}

// xdotool's "x y" arguments.
QStringList xy(const QPoint& p) { return {QString::number(p.x()), QString::number(p.y())}; }

// A menu as a panel lists it, one entry a line: "---" for a separator, a
// check box where the entry has one, ">" after a submenu's title, the key
// equivalent in brackets.
QString outline(const StatusNotifierHost::MenuNode& menu)
{
    QStringList lines;
    for (const StatusNotifierHost::MenuNode& e : menu.children) {
        if (e.separator()) {
            lines << QStringLiteral("---");
            continue;
        }
        QString line = e.checked() < 0 ? QString() : e.checked() ? QStringLiteral("[x] ") : QStringLiteral("[ ] ");
        line += e.label();
        if (!e.children.isEmpty())
            line += QStringLiteral(" >");
        if (!e.shortcut().isEmpty())
            line += QStringLiteral(" (%1)").arg(e.shortcut());
        lines << line;
    }
    return lines.join('\n');
}

// The entry's id in a fresh reading of the item's menu: the program builds
// its menu anew when a choice changes it, and the ids with it.
int menuEntry(const StatusNotifierHost& host, const StatusNotifierHost::Item& item, const QString& label)
{
    const auto menu = host.menu(item);
    const StatusNotifierHost::MenuNode* entry = menu ? menu->find(label) : nullptr;
    return entry ? entry->id : -1;
}

} // namespace

class TestDesktop : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void showsWithTheRideAndLeavesAfter_data();
    void showsWithTheRideAndLeavesAfter();
    void menuOnRightClickAndDragSaves();
    void dropNearAnEdgeSnaps();
    void trayIconOpensMenu();
    void statusNotifierItemMenu();
    void secondStartShowsHud();
    void storedPlaceOffEveryScreen();
    void noBlackMarginWithoutCompositor_data();
    void noBlackMarginWithoutCompositor();
    void followsTheCompositor();
    void diagnoseTellsTheDesktop();
    void verboseTraces();

private:
    // Starts the desktop and the program; false (test failed) when either cannot start.
    bool start(const XDesktop::Options& options = {});
    // Sends one message and waits for the HUD.
    std::optional<XWindow> showByMessage();
    // The program wrote nothing to its standard error: no Qt warnings either.
    void expectQuietHud();

    std::unique_ptr<XDesktop> desk_;
    std::unique_ptr<Feed> feed_;
};

void TestDesktop::init()
{
    warnings::failOnUnexpectedWarnings();
    // Tools this test drives; CI installs them with the rest.
    // trayer where the release packages it: XDesktop::Tray::Release.
    const QString missing = testtools::missing({"Xvfb", "openbox", "dbus-daemon", "xcompmgr", "xdotool", "xprop", "xwininfo", "import"});
    QVERIFY2(missing.isEmpty(), qPrintable(missing));
    if (QStandardPaths::findExecutable(QStringLiteral("trayer")).isEmpty() && XDesktop::releaseOffers("trayer"))
        QFAIL("trayer is not installed (scripts/setup.sh --tests installs it)");
}

void TestDesktop::cleanup()
{
    feed_.reset();
    desk_.reset();
}

bool TestDesktop::start(const XDesktop::Options& options)
{
    desk_ = std::make_unique<XDesktop>(options);
    if (!desk_->ok()) {
        QTest::qFail(qPrintable(desk_->error()), __FILE__, __LINE__);
        return false;
    }
    return true;
}

std::optional<XWindow> TestDesktop::showByMessage()
{
    if (!feed_) {
        feed_ = std::make_unique<Feed>();
        if (!feed_->open())
            return std::nullopt;
    }
    feed_->send(250);
    QElapsedTimer t;
    t.start();
    std::optional<XWindow> hud;
    while (!(hud = desk_->hudPanel()) && t.elapsed() < 5000)
        QTest::qWait(50);
    // The update shows the window at its starting size and then fits it to
    // the card; on a slow machine the X server can report the first before
    // the second.
    while (hud && hud->frame.size() == brisolo::HUDPanel::kInitialSize && t.elapsed() < 5000) {
        QTest::qWait(50);
        hud = desk_->hudPanel();
    }
    return hud;
}

void TestDesktop::expectQuietHud()
{
    // No allowed warnings so far: anything on standard error is a fault.
    const QByteArray err = desk_->hud()->readAllStandardError();
    QVERIFY2(err.isEmpty(), err.constData());
}

void TestDesktop::showsWithTheRideAndLeavesAfter_data()
{
    QTest::addColumn<QString>("windowManager");
    QTest::newRow("openbox") << "openbox";
    // IceWM brings its own taskbar and tray.
    QTest::newRow("icewm") << "icewm";
}

void TestDesktop::showsWithTheRideAndLeavesAfter()
{
    QFETCH(QString, windowManager);
    if (QStandardPaths::findExecutable(windowManager).isEmpty())
        QFAIL("window manager not installed (scripts/setup.sh --tests installs it)");
    XDesktop::Options options;
    options.windowManager = windowManager;
    options.tray = windowManager == "openbox" ? XDesktop::Tray::Release : XDesktop::Tray::None;
    if (!start(options))
        return;
    // Another program has the focus, as the training application would.
    // Where the HUD will come up, so the HUD has to be above it.
    desk_->spawn("xmessage", {"-geometry", "700x450+550+300", "front window"});
    QTRY_VERIFY(!desk_->run("xdotool", {"search", "--onlyvisible", "--class", "Xmessage"}).isEmpty());
    const QString front = desk_->run("xdotool", {"search", "--onlyvisible", "--class", "Xmessage"}).split('\n')[0];
    desk_->run("xdotool", {"windowactivate", "--sync", front});
    QCOMPARE(desk_->activeWindow(), front.toULongLong());

    QVERIFY2(desk_->startHud(), qPrintable(desk_->error()));
    // Up and idle once its tray icon is there.
    QTRY_VERIFY_WITH_TIMEOUT(desk_->trayItemUp(), 10000);
    QVERIFY2(!desk_->hudPanel(), "no HUD before the first message");

    const auto hud = showByMessage();
    QVERIFY(hud);
    const QRect work = desk_->workArea();
    QVERIFY(!work.isEmpty());
    // The default place: its bottom-left corner 450 left of the right edge, 40 above the bottom.
    QCOMPARE(hud->frame.left(), work.x() + work.width() - 450);
    QCOMPARE(hud->frame.top() + hud->frame.height(), work.y() + work.height() - 40);

    // No window manager manages it: no taskbar entry, no workspace of its own.
    QVERIFY(hud->overrideRedirect);
    QCOMPARE(desk_->activeWindow(), front.toULongLong());
    // Mapped is not yet painted: a translucent window shows nothing until its
    // first paint reaches the screen, later still on a busy machine.
    QVERIFY2(QTest::qWaitFor(
                 [&] {
                     const QImage shot(desk_->screenshot("hud-over-window-" + windowManager));
                     return cardpixels::lightness(shot, hud->frame) < 128;
                 },
                 5000),
             "the HUD's dark card is not above the white window");

    // A ride of a few seconds, then silence: gone 8 to 9 s after the last message.
    for (int i = 0; i < 3; ++i) {
        QTest::qWait(1000);
        feed_->send(250 + i);
    }
    QElapsedTimer quiet;
    quiet.start();
    while (desk_->hudPanel() && quiet.elapsed() < 12000)
        QTest::qWait(50);
    QVERIFY2(quiet.elapsed() >= 7900 && quiet.elapsed() <= 9600, qPrintable(QString::number(quiet.elapsed())));
    QCOMPARE(desk_->activeWindow(), front.toULongLong());
    expectQuietHud();
}

void TestDesktop::menuOnRightClickAndDragSaves()
{
    if (!start())
        return;
    desk_->spawn("xmessage", {"-geometry", "300x100+50+100", "front window"});
    QTRY_VERIFY(!desk_->run("xdotool", {"search", "--onlyvisible", "--class", "Xmessage"}).isEmpty());
    const QString front = desk_->run("xdotool", {"search", "--onlyvisible", "--class", "Xmessage"}).split('\n')[0];
    desk_->run("xdotool", {"windowactivate", "--sync", front});

    QVERIFY2(desk_->startHud(), qPrintable(desk_->error()));
    auto hud = showByMessage();
    QVERIFY(hud);

    // A right press pops the menu up; the other window keeps the focus.
    desk_->run("xdotool", QStringList{"mousemove"} + xy(center(*hud)) + QStringList{"click", "3"});
    QTRY_VERIFY(desk_->popupMenu());
    desk_->screenshot("context-menu");
    QCOMPARE(desk_->activeWindow(), front.toULongLong());
    desk_->run("xdotool", {"key", "Escape"});
    QTRY_VERIFY(!desk_->popupMenu());

    // So does a left press with Control.
    desk_->run("xdotool", {"keydown", "ctrl", "click", "1", "keyup", "ctrl"});
    QTRY_VERIFY(desk_->popupMenu());
    desk_->run("xdotool", {"key", "Escape"});
    QTRY_VERIFY(!desk_->popupMenu());

    // A plain click neither moves it nor leaves a drag behind.
    feed_->send(251);
    desk_->run("xdotool", {"click", "1"});
    desk_->run("xdotool", {"mousemove", "200", "300"});
    // Nothing is to happen, so there is no event to wait on: a short while.
    QTest::qWait(300);
    QCOMPARE(desk_->hudPanel()->frame, hud->frame);
    QCOMPARE(desk_->activeWindow(), front.toULongLong());

    // A drag moves it and saves its bottom-left corner.
    const QPoint from = center(*hud);
    const QPoint to = from - QPoint(300, 200);
    desk_->run("xdotool", QStringList{"mousemove"} + xy(from) + QStringList{"mousedown", "1", "mousemove"}
                              + xy(from - QPoint(10, 5)) + QStringList{"mousemove"} + xy(from - QPoint(150, 100))
                              + QStringList{"mousemove"} + xy(to) + QStringList{"mouseup", "1"});
    QTRY_COMPARE(desk_->hudPanel()->frame.topLeft(), hud->frame.topLeft() - QPoint(300, 200));
    const QRect moved = desk_->hudPanel()->frame;
    const QString expected = QStringLiteral("{%1, %2}").arg(moved.left()).arg(moved.top() + moved.height());
    QTRY_COMPARE(QJsonDocument::fromJson(desk_->readSettings()).object().value("origin").toString(), expected);
    QCOMPARE(desk_->activeWindow(), front.toULongLong());
    expectQuietHud();

    // Started again, it comes up where it was left.
    feed_.reset();
    desk_->stopHud();
    QVERIFY2(desk_->startHud(), qPrintable(desk_->error()));
    hud = showByMessage();
    QVERIFY(hud);
    QCOMPARE(hud->frame.topLeft(), moved.topLeft());
    expectQuietHud();
}

// Dropped with the card 10 px from the screen's right edge, it lands 16 px
// from it, and that is the place stored.
void TestDesktop::dropNearAnEdgeSnaps()
{
    if (!start())
        return;
    QVERIFY2(desk_->startHud(), qPrintable(desk_->error()));
    const auto hud = showByMessage();
    QVERIFY(hud);
    const QRect work = desk_->workArea();
    const int margin = int(brisolo::Panel::kMargin); // the clear border around the card, for its shadow
    const int cardRight = hud->frame.left() + hud->frame.width() - margin;
    const QPoint delta(work.x() + work.width() - 10 - cardRight, -200);

    const QPoint from = center(*hud);
    desk_->run("xdotool", QStringList{"mousemove"} + xy(from) + QStringList{"mousedown", "1", "mousemove"}
                              + xy(from + QPoint(10, -5)) + QStringList{"mousemove"} + xy(from + delta)
                              + QStringList{"mouseup", "1"});
    const QPoint snapped(work.x() + work.width() - brisolo::snap::kGap - (hud->frame.width() - margin),
                         hud->frame.top() - 200);
    QTRY_COMPARE(desk_->hudPanel()->frame.topLeft(), snapped);
    const QString expected = QStringLiteral("{%1, %2}").arg(snapped.x()).arg(snapped.y() + hud->frame.height());
    QTRY_COMPARE(QJsonDocument::fromJson(desk_->readSettings()).object().value("origin").toString(), expected);
    expectQuietHud();
}

// The XEmbed tray: the icon is a window of the program's in the tray's.
void TestDesktop::trayIconOpensMenu()
{
    if (QStandardPaths::findExecutable(QStringLiteral("trayer")).isEmpty())
        QSKIP("this release has no trayer package: its tray is checked as a StatusNotifierItem alone");
    XDesktop::Options options;
    options.tray = XDesktop::Tray::XEmbed;
    if (!start(options))
        return;
    QVERIFY2(desk_->startHud(), qPrintable(desk_->error()));
    std::optional<XWindow> icon;
    QTRY_VERIFY((icon = desk_->trayIcon()).has_value());

    desk_->run("xdotool", QStringList{"mousemove"} + xy(center(*icon)) + QStringList{"click", "1"});
    QTRY_VERIFY(desk_->popupMenu());
    desk_->screenshot("tray-menu");
    desk_->run("xdotool", {"key", "Escape"});
    QTRY_VERIFY(!desk_->popupMenu());

    desk_->run("xdotool", {"click", "3"});
    QTRY_VERIFY(desk_->popupMenu());
    // Quit's key equivalent works while the menu is open.
    desk_->run("xdotool", {"key", "ctrl+q"});
    QVERIFY(desk_->hud()->waitForFinished(5000));
    QCOMPARE(desk_->hud()->exitCode(), 0);
    expectQuietHud();
}

// The tray as KDE Plasma 6 and other StatusNotifierItem panels show it: the
// program's item, found through the watcher, and its menu read over D-Bus,
// whose entries act in the program as the QMenu's own do.
void TestDesktop::statusNotifierItemMenu()
{
    XDesktop::Options options;
    options.tray = XDesktop::Tray::StatusNotifier;
    if (!start(options))
        return;
    QVERIFY2(desk_->startHud(), qPrintable(desk_->error()));
    const StatusNotifierHost& host = *desk_->statusNotifierHost();
    std::optional<StatusNotifierHost::Item> item;
    QTRY_VERIFY_WITH_TIMEOUT((item = host.itemOf(desk_->hud()->processId())).has_value(), 10000);
    // Qt chose the watcher over the XEmbed tray: no icon window of its own.
    QVERIFY(!desk_->trayIcon());

    QCOMPARE(host.toolTipTitle(*item), QStringLiteral("Brisolo HUD"));
    QCOMPARE(host.property(*item, "Status").toString(), QStringLiteral("Active"));
    const QList<QImage> icon = host.icon(*item);
    QVERIFY(!icon.isEmpty());
    for (const QImage& image : icon) {
        QCOMPARE(image.width(), image.height());
        int drawn = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                drawn += qAlpha(image.pixel(x, y)) > 128;
        QVERIFY2(drawn > image.width() * image.height() / 8, qPrintable(QString::number(drawn)));
    }

    auto menu = host.menu(*item);
    QVERIFY(menu);
    QCOMPARE(outline(*menu), QStringLiteral("Waiting for a ride in Brisolo\u2026\n"
                                            "---\n"
                                            "Background >\n"
                                            "Size >\n"
                                            "Show >\n"
                                            "Hide until the next ride\n"
                                            "Show it now (to place it)\n"
                                            "[ ] Lock in place\n"
                                            "Show or hide with a key\u2026\n"
                                            "[ ] Share with streaming software\n"
                                            "---\n"
                                            "Quit Brisolo HUD (Control+Q)"));
    const StatusNotifierHost::MenuNode* background = menu->find("Background");
    QVERIFY(background);
    QCOMPARE(outline(*background), QStringLiteral("[ ] Solid\n[x] See-through\n[ ] Light\n[ ] Barely there"));

    QVERIFY(host.click(*item, menuEntry(host, *item, "Show it now (to place it)")));
    QTRY_VERIFY(desk_->hudPanel());
    // A panel asks before it shows the menu; the first line then says what the
    // card shows.
    QVERIFY(showByMessage());
    QVERIFY(host.aboutToShow(*item, 0));
    const auto firstLine = [&] { return host.menu(*item).value_or(StatusNotifierHost::MenuNode{}).children.value(0).label(); };
    QTRY_COMPARE(firstLine(), QStringLiteral("Riding: showing the numbers"));

    // A left click on the icon opens the program's own menu, where the pointer is.
    desk_->run("xdotool", {"mousemove", "1200", "14"});
    QVERIFY(host.activate(*item, QPoint(1200, 14)));
    QTRY_VERIFY(desk_->popupMenu());
    desk_->screenshot("tray-menu-sni");
    desk_->run("xdotool", {"key", "Escape"});
    QTRY_VERIFY(!desk_->popupMenu());

    QVERIFY(host.click(*item, menuEntry(host, *item, "Lock in place")));
    QTRY_COMPARE(QJsonDocument::fromJson(desk_->readSettings()).object().value("locked"), QJsonValue(true));
    QTRY_VERIFY(outline(host.menu(*item).value_or(StatusNotifierHost::MenuNode{})).contains("[x] Lock in place"));

    host.click(*item, menuEntry(host, *item, "Quit Brisolo HUD"));
    QVERIFY(desk_->hud()->waitForFinished(5000));
    QCOMPARE(desk_->hud()->exitStatus(), QProcess::NormalExit);
    QCOMPARE(desk_->hud()->exitCode(), 0);
    // Its item left the watcher with it.
    QTRY_VERIFY(host.items().isEmpty());
    expectQuietHud();
}

void TestDesktop::secondStartShowsHud()
{
    if (!start())
        return;
    QVERIFY2(desk_->startHud(), qPrintable(desk_->error()));
    QTRY_VERIFY_WITH_TIMEOUT(desk_->trayItemUp(), 10000);
    QVERIFY(!desk_->hudPanel());

    int exitCode = -1;
    QElapsedTimer t;
    t.start();
    desk_->run(testenv::hudBinary(), {}, &exitCode);
    QCOMPARE(exitCode, 0);
    QVERIFY(t.elapsed() < 5000);
    QTRY_VERIFY(desk_->hudPanel());
    // Up for about a minute, not for the 8 s of a ride. What is checked is that
    // nothing happens, so there is no condition to wait on: only the time.
    QTest::qWait(9500);
    QVERIFY(desk_->hudPanel());
    QCOMPARE(desk_->hud()->state(), QProcess::Running);
    expectQuietHud();
}

void TestDesktop::storedPlaceOffEveryScreen()
{
    if (!start())
        return;
    // Left by a monitor that is no longer there.
    const QByteArray stored = R"({"origin":"{3000, 1500}","opacity":0.6})";
    desk_->writeSettings(stored);
    QVERIFY2(desk_->startHud(), qPrintable(desk_->error()));
    const auto hud = showByMessage();
    QVERIFY(hud);
    const QRect work = desk_->workArea();
    QCOMPARE(hud->frame.left(), work.x() + work.width() - 450);
    QCOMPARE(hud->frame.top() + hud->frame.height(), work.y() + work.height() - 40);
    // Only a move rewrites it.
    QCOMPARE(desk_->readSettings(), stored);
    expectQuietHud();
}

void TestDesktop::noBlackMarginWithoutCompositor_data()
{
    QTest::addColumn<bool>("compositor");
    QTest::newRow("compositor") << true;
    QTest::newRow("no compositor") << false;
}

void TestDesktop::noBlackMarginWithoutCompositor()
{
    QFETCH(bool, compositor);
    XDesktop::Options options;
    options.compositor = compositor;
    if (!start(options))
        return;
    QVERIFY2(desk_->startHud(), qPrintable(desk_->error()));
    const auto hud = showByMessage();
    QVERIFY(hud);
    // The window is mapped before its first paint reaches the screen.
    QImage shot;
    QVERIFY(QTest::qWaitFor(
        [&] {
            shot = QImage(desk_->screenshot(compositor ? "hud-composited" : "hud-opaque"));
            return !shot.isNull() && cardpixels::lightness(shot, hud->frame) < desk_->wallpaper().lightness();
        },
        5000));
    // The window's corner lies outside the rounded card: the wallpaper shows there.
    const QColor corner = shot.pixelColor(hud->frame.topLeft() + QPoint(1, 1));
    QVERIFY2(nearWallpaper(corner, desk_->wallpaper()), qPrintable(corner.name()));
    expectQuietHud();
}

// A compositor that comes after the HUD, and goes again: the window drops
// its clip to the card's shape, then takes it back, told by the desktop.
void TestDesktop::followsTheCompositor()
{
    XDesktop::Options options;
    options.compositor = false;
    if (!start(options))
        return;
    QVERIFY2(desk_->startHud(), qPrintable(desk_->error()));
    const auto hud = showByMessage();
    QVERIFY(hud);
    const auto clipped = [&] {
        return desk_->run("xwininfo", {"-shape", "-id", QString::number(hud->id)}).contains("Window shape extents");
    };
    QTRY_VERIFY(clipped());

    QProcess* compositor = desk_->spawn("xcompmgr", {});
    QTRY_VERIFY(!clipped());
    compositor->terminate();
    QVERIFY(compositor->waitForFinished(5000));
    QTRY_VERIFY(clipped());
    expectQuietHud();
}

// What --diagnose says under openbox with xcompmgr and the release's tray,
// fact by fact as this desktop has them, before the HUD runs, while it runs,
// and with another program on the feed's port; it shows nothing itself.
void TestDesktop::diagnoseTellsTheDesktop()
{
    if (!start())
        return;
    const auto diagnose = [this] {
        int status = -1;
        const QStringList lines = desk_->run(testenv::hudBinary(), {"--diagnose"}, &status).split('\n');
        return status == 0 ? lines : QStringList{QStringLiteral("status %1").arg(status)};
    };
    const auto missing = [](const QStringList& lines, const QString& line) {
        return lines.contains(line) ? QString() : QStringLiteral("no \"%1\" in:\n%2").arg(line, lines.join('\n'));
    };
    const QString port = QStringLiteral("feed port: 127.0.0.1:%1: ").arg(testenv::feedPort());
    const QString trayTo = desk_->tray() == XDesktop::Tray::XEmbed ? QStringLiteral("; the icon goes to XEmbed")
                                                                    : QStringLiteral("; the icon goes to StatusNotifierItem");

    QStringList said = diagnose();
    for (const QString& line : {QStringLiteral("session: X11 (DISPLAY=%1)").arg(desk_->display()),
                                QStringLiteral("window manager: Openbox (_NET_SUPPORTING_WM_CHECK's _NET_WM_NAME)"),
                                QStringLiteral("X11 compositing: yes (_NET_WM_CM_S0 has an owner): translucent"),
                                QStringLiteral("overlay layer: none (no Wayland session)"),
                                QStringLiteral("Qt platform: xcb"),
                                QStringLiteral("card surface: x11 (no overlay layer: WAYLAND_DISPLAY is not set)"),
                                QStringLiteral("settings: %1: missing (the defaults)").arg(desk_->settingsFile()),
                                port + QStringLiteral("free")})
        QVERIFY2(missing(said, line).isEmpty(), qPrintable(missing(said, line)));
    const QStringList screens = said.filter(QRegularExpression(QStringLiteral("^screen: \\d+x\\d+\\+0\\+0, scale 1 \\(Qt's \".*\"\\)$")));
    QVERIFY2(screens.size() == 1, qPrintable(said.join('\n')));
    const QStringList tray = said.filter(QStringLiteral("tray: "));
    QVERIFY2(tray.size() == 1 && tray[0].endsWith(trayTo), qPrintable(said.join('\n')));
    QVERIFY(said.filter(QStringLiteral("compositor: ")).isEmpty());
    QVERIFY2(desk_->hudWindows().isEmpty(), "--diagnose showed a window");

    // With the HUD running on stored settings.
    desk_->writeSettings(R"({"opacity":0.6})");
    QProcess* hud = desk_->startHud();
    QVERIFY2(hud, qPrintable(desk_->error()));
    QTRY_VERIFY_WITH_TIMEOUT(desk_->trayItemUp(), 10000);
    said = diagnose();
    for (const QString& line :
         {QStringLiteral("settings: %1: reads").arg(desk_->settingsFile()),
          port + QStringLiteral("held by this program (process %1, whose single-instance socket answers)").arg(hud->processId())})
        QVERIFY2(missing(said, line).isEmpty(), qPrintable(missing(said, line)));
    // Its socket was asked nothing: the card stays off screen.
    QTest::qWait(500);
    QVERIFY(!desk_->hudPanel());
    desk_->stopHud();

    // Another program on the port, and settings a hand edit broke.
    desk_->writeSettings("{\"opacity\": 0.6,");
    QTcpServer other;
    QVERIFY(other.listen(QHostAddress::LocalHost, testenv::feedPort()));
    said = diagnose();
    const QStringList settings = said.filter(QStringLiteral("settings: "));
    QVERIFY2(settings.size() == 1 && settings[0].contains(QStringLiteral(": does not read as settings (it stops reading")),
             qPrintable(said.join('\n')));
    const QString held = port + QStringLiteral("held by another program (no copy of this one holds it); the HUD gets no rides");
    QVERIFY2(missing(said, held).isEmpty(), qPrintable(missing(said, held)));
}

// --verbose: the trace on standard error, each line in the log's form: the
// card's surface chosen and the card shown, the feed's connection, the tray.
void TestDesktop::verboseTraces()
{
    if (!start())
        return;
    QProcess* hud = desk_->startHud({"--verbose"});
    QVERIFY2(hud, qPrintable(desk_->error()));
    QTRY_VERIFY_WITH_TIMEOUT(desk_->trayItemUp(), 10000);
    QVERIFY(showByMessage());
    feed_.reset(); // the ride's connection closes
    QByteArray err;
    const auto traced = [&](const QByteArray& line) {
        err += hud->readAllStandardError();
        return err.contains(line);
    };
    for (const QByteArray& line :
         {QByteArray("brisolo-hud: brisolo.card: surface x11: no overlay layer: WAYLAND_DISPLAY is not set\n"),
          QByteArray("brisolo-hud: brisolo.feed: listening on 127.0.0.1:"),
          QByteArray("brisolo-hud: brisolo.tray: icon to "),
          QByteArray("brisolo-hud: brisolo.feed: WebSocket open from 127.0.0.1:"),
          QByteArray("brisolo-hud: brisolo.card: shown at "),
          QByteArray("brisolo-hud: brisolo.feed: WebSocket from 127.0.0.1:")})
        QVERIFY2(QTest::qWaitFor([&] { return traced(line); }, 5000), qPrintable("no " + line + " in:\n" + err));
    // Every line is the trace's: nothing else came to standard error.
    for (const QByteArray& line : err.trimmed().split('\n'))
        QVERIFY2(line.startsWith("brisolo-hud: brisolo."), line.constData());
}

QTEST_GUILESS_MAIN(TestDesktop)
#include "tst_desktop.moc"
