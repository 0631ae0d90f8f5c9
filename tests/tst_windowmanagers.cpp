// The real program under each X11 window manager riders use: above a focused
// full-screen window raised after it, on every workspace, never taking the
// focus, moved by a drag, with its menu on a right click.
#include "CardPixels.h"
#include "RideFeed.h"
#include "TestEnv.h"
#include "XDesktop.h"
#include "Warnings.h"

#include <QElapsedTimer>
#include <QImage>
#include <QRegularExpression>
#include <QtTest>

namespace {

QStringList xy(const QPoint& p) { return {QString::number(p.x()), QString::number(p.y())}; }

// What a program says of its options.
QString runHelp(const QString& program)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, {QStringLiteral("--help")});
    if (!p.waitForFinished(10000))
        p.kill();
    return QString::fromLocal8Bit(p.readAll());
}

} // namespace

class TestWindowManagers : public QObject {
    Q_OBJECT
private slots:
    void init() { warnings::failOnUnexpectedWarnings(); }
    void initTestCase();
    void aboveEverywhere_data();
    void aboveEverywhere();
    void twoWindowsWithTheRuleNeverFight();

private:
    // A white xterm, focused; its window id.
    quint64 whiteWindow(XDesktop& desk, const QString& geometry);
    // The HUD's card is drawn on top where the HUD is, within a few seconds.
    bool cardOnTop(XDesktop& desk, const QString& shotName);
    // Keeps the ride going so the HUD stays up through slow steps.
    void keepRiding();

    std::unique_ptr<RideFeed> feed_;
    int power_ = 200;
};

void TestWindowManagers::initTestCase()
{
    // Installed by scripts/setup.sh --tests; a missing one is a failure, not a skip.
    for (const char* tool : {"Xvfb", "openbox", "icewm", "fluxbox", "xfwm4", "i3", "mutter", "kwin_x11",
                             "dbus-run-session", "xterm", "xdotool", "xprop", "xwininfo", "wmctrl", "import"})
        QVERIFY2(!QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty(), tool);
}

void TestWindowManagers::aboveEverywhere_data()
{
    QTest::addColumn<QString>("windowManager");
    QTest::addColumn<bool>("compositor"); // start xcompmgr beside it
    QTest::newRow("openbox") << "openbox" << true;
    QTest::newRow("icewm") << "icewm" << true;
    QTest::newRow("fluxbox") << "fluxbox" << false;
    QTest::newRow("xfwm4") << "xfwm4 --compositor=on" << false;
    QTest::newRow("i3") << "i3" << false;
    QTest::newRow("mutter") << "mutter" << false;
    QTest::newRow("kwin_x11") << "kwin_x11" << false;
}

quint64 TestWindowManagers::whiteWindow(XDesktop& desk, const QString& geometry)
{
    // Found by its process: a title can be mistaken, as mutter 48 and later
    // draw frames in a client of their own whose frame windows carry it.
    const QProcess* xterm = desk.spawn("xterm", {"-bg", "white", "-geometry", geometry});
    const QString pid = QString::number(xterm->processId());
    QString id;
    QElapsedTimer t;
    t.start();
    while ((id = desk.run("xdotool", {"search", "--onlyvisible", "--pid", pid}).section('\n', 0, 0)).isEmpty()
           && t.elapsed() < 10000)
        QTest::qWait(50);
    if (id.isEmpty())
        return 0;
    desk.run("xdotool", {"windowactivate", "--sync", id});
    return id.toULongLong();
}

bool TestWindowManagers::cardOnTop(XDesktop& desk, const QString& shotName)
{
    QElapsedTimer t;
    t.start();
    do {
        const auto hud = desk.hudPanel();
        if (hud && cardpixels::lightness(QImage(desk.screenshot(shotName)), hud->frame) < 100)
            return true;
        QTest::qWait(100);
    } while (t.elapsed() < 5000);
    return false;
}

void TestWindowManagers::keepRiding() { feed_->send(++power_); }

void TestWindowManagers::aboveEverywhere()
{
    QFETCH(QString, windowManager);
    QFETCH(bool, compositor);
    const QString name = windowManager.section(' ', 0, 0);
    // GNOME 50 ended mutter's X11 mode: that desktop is gone, not broken.
    if (name == QLatin1String("mutter") && !runHelp(name).contains(QLatin1String("--x11")))
        QSKIP("this mutter has no X11 mode (GNOME 50 and later are Wayland only)");
    XDesktop desk({.windowManager = windowManager, .tray = XDesktop::Tray::None, .compositor = compositor});
    QVERIFY2(desk.ok(), qPrintable(desk.error()));

    // The training application has the focus when the ride starts.
    const quint64 app = whiteWindow(desk, "100x30+40+60");
    QVERIFY(app);
    QTRY_COMPARE(desk.activeWindow(), app);
    QVERIFY2(desk.startHud(), "port 47629 is held by another program");
    feed_ = std::make_unique<RideFeed>();
    QVERIFY(feed_->open());
    keepRiding();
    QTRY_VERIFY_WITH_TIMEOUT(desk.hudPanel(), 10000);
    QVERIFY(desk.hudPanel()->overrideRedirect);
    QCOMPARE(desk.activeWindow(), app);

    // A full-screen window activated after the HUD stays under it.
    desk.run("wmctrl", {"-i", "-r", QString::number(app), "-b", "add,fullscreen"});
    desk.run("xdotool", {"windowactivate", "--sync", QString::number(app)});
    QTRY_VERIFY_WITH_TIMEOUT(desk.property(app, "_NET_WM_STATE").contains("_NET_WM_STATE_FULLSCREEN"), 5000);
    QVERIFY2(cardOnTop(desk, "above-fullscreen-" + name), "the card is under the full-screen window");
    QCOMPARE(desk.activeWindow(), app);

    // A click and a drag leave the focus where it was; the drag moves the
    // HUD by the pointer's delta.
    keepRiding();
    const XWindow hud = *desk.hudPanel();
    const QPoint grab = hud.frame.center();
    desk.run("xdotool", QStringList{"mousemove"} + xy(grab) + QStringList{"click", "1"});
    // Nothing is to happen, so there is no event to wait on: a short while.
    QTest::qWait(200);
    QCOMPARE(desk.activeWindow(), app);
    const QPoint delta(-240, -160);
    desk.run("xdotool", QStringList{"mousemove"} + xy(grab) + QStringList{"mousedown", "1", "mousemove"}
                            + xy(grab + QPoint(-10, -5)) + QStringList{"mousemove"} + xy(grab + delta / 2)
                            + QStringList{"mousemove"} + xy(grab + delta) + QStringList{"mouseup", "1"});
    QTRY_COMPARE(desk.hudPanel()->frame.topLeft(), hud.frame.topLeft() + delta);
    QCOMPARE(desk.activeWindow(), app);

    // A right click opens the menu, still without taking the focus.
    keepRiding();
    desk.run("xdotool", QStringList{"mousemove"} + xy(desk.hudPanel()->frame.center()) + QStringList{"click", "3"});
    QTRY_VERIFY(desk.popupMenu());
    QCOMPARE(desk.activeWindow(), app);
    desk.run("xdotool", {"key", "Escape"});
    QTRY_VERIFY(!desk.popupMenu());

    // On another workspace, over a window focused there.
    keepRiding();
    if (name == QLatin1String("i3"))
        desk.run("i3-msg", {"workspace", "2"});
    else
        desk.run("wmctrl", {"-s", "1"});
    QTRY_COMPARE(desk.run("xprop", {"-root", "_NET_CURRENT_DESKTOP"}).section('=', 1).trimmed(),
                 QStringLiteral("1"));
    const quint64 other = whiteWindow(desk, "200x60+0+0");
    QVERIFY(other);
    keepRiding();
    QVERIFY(desk.hudPanel());
    QVERIFY2(cardOnTop(desk, "other-workspace-" + name), "the card is not on the other workspace");
    QCOMPARE(desk.activeWindow(), other);

    const QByteArray err = desk.hud()->readAllStandardError();
    QVERIFY2(err.isEmpty(), err.constData());
    feed_.reset();
}

void TestWindowManagers::twoWindowsWithTheRuleNeverFight()
{
    // With no window manager nothing redirects a raise: the xterms' own
    // windows go over the three unmanaged ones at once.
    XDesktop desk({.windowManager = QString(), .tray = XDesktop::Tray::None, .compositor = false});
    QVERIFY2(desk.ok(), qPrintable(desk.error()));
    const QString peer = QStringLiteral(BRISOLO_BUILD_DIR) + QStringLiteral("/tests/overlay_peer");
    QProcess* a = desk.spawn(peer, {"100", "100"});
    QProcess* b = desk.spawn(peer, {"200", "150"});
    // A peer says its count once its window is up and kept above.
    QByteArray seenA, seenB;
    const auto up = [](QProcess* p, QByteArray& seen) {
        p->waitForReadyRead(50);
        seen += p->readAllStandardOutput();
        return seen.startsWith("restacks ");
    };
    QVERIFY2(QTest::qWaitFor([&] { return up(a, seenA) && up(b, seenB); }, 10000),
             qPrintable(QString::fromLocal8Bit(a->readAllStandardError() + b->readAllStandardError())));
    QVERIFY2(desk.startHud(), "port 47629 is held by another program");
    feed_ = std::make_unique<RideFeed>();
    QVERIFY(feed_->open());
    keepRiding();
    QTRY_VERIFY_WITH_TIMEOUT(desk.hudPanel(), 10000);

    // Managed windows raised over all three, ten times.
    const quint64 first = whiteWindow(desk, "100x30+0+0");
    const quint64 second = whiteWindow(desk, "100x30+300+200");
    QVERIFY(first && second);
    for (int i = 0; i < 10; ++i) {
        desk.run("xdotool", {"windowraise", QString::number(i % 2 ? first : second)});
        QTest::qWait(50);
    }
    keepRiding();

    // Each settles: a few restacks per raise at most (raises that land in one
    // event-loop turn are answered once), then none for a second. Two
    // windows that fought would never fall quiet.
    const auto restacks = [](QProcess* p, QByteArray& seen) {
        seen += p->readAllStandardOutput();
        static const QRegularExpression last(QStringLiteral("restacks (\\d+)\\n$"));
        const auto m = last.match(QString::fromLatin1(seen));
        return m.hasMatch() ? m.captured(1).toInt() : 0;
    };
    int settledA = 0;
    int settledB = 0;
    QElapsedTimer waited;
    waited.start();
    QElapsedTimer quiet;
    quiet.start();
    while (quiet.elapsed() < 1000 && waited.elapsed() < 15000) {
        QTest::qWait(100);
        const int nowA = restacks(a, seenA);
        const int nowB = restacks(b, seenB);
        if (nowA != settledA || nowB != settledB) {
            settledA = nowA;
            settledB = nowB;
            quiet.restart();
        }
    }
    QVERIFY2(quiet.elapsed() >= 1000, qPrintable(QStringLiteral("still restacking: %1, %2").arg(settledA).arg(settledB)));
    QVERIFY2(settledA >= 1 && settledA <= 30, qPrintable(QString::number(settledA)));
    QVERIFY2(settledB >= 1 && settledB <= 30, qPrintable(QString::number(settledB)));
    QVERIFY2(cardOnTop(desk, "two-peers"), "the card is under a raised window");
    feed_.reset();
}

QTEST_GUILESS_MAIN(TestWindowManagers)
#include "tst_windowmanagers.moc"
