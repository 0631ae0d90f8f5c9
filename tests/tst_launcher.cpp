// The launcher actions --show, --hide, --toggle, --lock, --unlock, --shortcut and --quit,
// as a desktop without a tray (or a key bound to one) runs them: the real
// program on a real X desktop, asked over its socket.
#include "Loopback.h"
#include "TestEnv.h"
#include "TestTools.h"
#include "XDesktop.h"
#include "Warnings.h"

#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTimer>
#include <QWebSocket>
#include <QtTest>

#include <unistd.h>

namespace {

// What one run of a launcher action left.
struct Run {
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

} // namespace

class TestLauncher : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void showWhileRunning();
    void hideWhileRiding();
    void quitWhileRunning();
    void toggleTwiceWhileRiding();
    void lockLetsClicksThrough();
    void shortcutWithoutPortal();
    void noneRunning_data();
    void noneRunning();
    void untrustedSocketFolder();

private:
    // The desktop and, unless told otherwise, the program; false (test failed)
    // when either cannot start.
    bool start(bool withHud = true);
    Run launch(const QString& action) const;
    // A ride going on: an update every 200 ms until the test ends.
    bool ride();
    void expectQuietHud();
    // The stored lock, once the running program has written it.
    bool lockStored(bool locked) const;
    // A left click on the card's middle; whether it reached `below`, the
    // window under the card, which then has the focus.
    bool clickReaches(quint64 below, quint64 front, const QPoint& at);

    std::unique_ptr<XDesktop> desk_;
    std::unique_ptr<QWebSocket> feed_;
    std::unique_ptr<QTimer> ticks_;
};

void TestLauncher::init()
{
    warnings::failOnUnexpectedWarnings();
    // Tools this test drives; CI installs them with the rest, so missing is a failure.
    const QString missing = testtools::missing({"Xvfb", "openbox", "xcompmgr", "xdotool", "xprop", "xwininfo", "convert", "feh"});
    QVERIFY2(missing.isEmpty(), qPrintable(missing));
}

void TestLauncher::cleanup()
{
    ticks_.reset();
    feed_.reset();
    desk_.reset();
}

bool TestLauncher::start(bool withHud)
{
    // No tray: the desktop these actions are for.
    XDesktop::Options options;
    options.tray = XDesktop::Tray::None;
    desk_ = std::make_unique<XDesktop>(options);
    if (!desk_->ok()) {
        QTest::qFail(qPrintable(desk_->error()), __FILE__, __LINE__);
        return false;
    }
    if (withHud && !desk_->startHud()) {
        QTest::qFail(qPrintable(desk_->error()), __FILE__, __LINE__);
        return false;
    }
    return true;
}

Run TestLauncher::launch(const QString& action) const
{
    QProcess p;
    p.setProcessEnvironment(desk_->environment());
    p.start(testenv::hudBinary(), {action});
    Run r;
    if (!p.waitForFinished(10000)) {
        p.kill();
        p.waitForFinished(2000);
        return r;
    }
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = p.readAllStandardOutput();
    r.err = p.readAllStandardError();
    return r;
}

bool TestLauncher::ride()
{
    feed_ = std::make_unique<QWebSocket>();
    feed_->open(testenv::feedUrl());
    if (!QTest::qWaitFor([this] { return feed_->state() == QAbstractSocket::ConnectedState; }, 5000))
        return false;
    ticks_ = std::make_unique<QTimer>();
    connect(ticks_.get(), &QTimer::timeout, feed_.get(),
            [this, power = 200]() mutable { feed_->sendTextMessage(QString::fromUtf8(loopback::powerMessage(power++))); });
    ticks_->start(200);
    return true;
}

void TestLauncher::expectQuietHud()
{
    // Anything on the program's standard error is a fault: no Qt warnings either.
    const QByteArray err = desk_->hud()->readAllStandardError();
    QVERIFY2(err.isEmpty(), err.constData());
}

bool TestLauncher::lockStored(bool locked) const
{
    return QTest::qWaitFor(
        [&] { return QJsonDocument::fromJson(desk_->readSettings()).object().value("locked") == QJsonValue(locked); },
        5000);
}

bool TestLauncher::clickReaches(quint64 below, quint64 front, const QPoint& at)
{
    desk_->run("xdotool", {"windowactivate", "--sync", QString::number(front)});
    if (!QTest::qWaitFor([&] { return desk_->activeWindow() == front; }, 5000))
        return false;
    desk_->run("xdotool", {"mousemove", QString::number(at.x()), QString::number(at.y()), "click", "1"});
    // Reaching it shows at once (openbox focuses on a click); not reaching
    // it has no event to wait on: the limit is the answer.
    return QTest::qWaitFor([&] { return desk_->activeWindow() == below; }, 1500);
}

void TestLauncher::showWhileRunning()
{
    if (!start())
        return;
    QVERIFY2(!desk_->hudPanel(), "no HUD before a ride or a request");

    // Ending at once, it did not start a copy of its own.
    const Run r = launch("--show");
    QCOMPARE(r.exitCode, 0);
    QCOMPARE(r.out, QByteArray());
    QCOMPARE(r.err, QByteArray());
    QTRY_VERIFY(desk_->hudPanel());
    QCOMPARE(desk_->hud()->state(), QProcess::Running);
    expectQuietHud();
}

void TestLauncher::hideWhileRiding()
{
    if (!start())
        return;
    QVERIFY(ride());
    QTRY_VERIFY(desk_->hudPanel());

    const Run r = launch("--hide");
    QCOMPARE(r.exitCode, 0);
    QCOMPARE(r.err, QByteArray());
    QTRY_VERIFY(!desk_->hudPanel());
    // Until the next ride: updates of this one keep coming and the HUD stays
    // away over more than one of the watchdog's one-second rounds, which would
    // bring back a window that was merely hidden.
    QTest::qWait(2500);
    QVERIFY(!desk_->hudPanel());

    QCOMPARE(launch("--show").exitCode, 0);
    QTRY_VERIFY(desk_->hudPanel());
    expectQuietHud();
}

void TestLauncher::quitWhileRunning()
{
    if (!start())
        return;
    QProcess* hud = desk_->hud();

    const Run r = launch("--quit");
    QCOMPARE(r.exitCode, 0);
    QCOMPARE(r.err, QByteArray());
    QTRY_COMPARE(hud->state(), QProcess::NotRunning);
    QCOMPARE(hud->exitStatus(), QProcess::NormalExit);
    QCOMPARE(hud->exitCode(), 0);
    expectQuietHud();
    // Gone for good: the next request finds nobody and starts nothing.
    QCOMPARE(launch("--hide").exitCode, 0);
    QVERIFY(desk_->hudWindows().isEmpty());
}

// A desktop's key bound to --toggle: the card goes as "Hide until the next
// ride" would (the ride's updates keep it away), and comes back.
void TestLauncher::toggleTwiceWhileRiding()
{
    if (!start())
        return;
    QVERIFY(ride());
    QTRY_VERIFY(desk_->hudPanel());

    QCOMPARE(launch("--toggle").exitCode, 0);
    QTRY_VERIFY(!desk_->hudPanel());
    // As in hideWhileRiding: more than one watchdog round with updates coming.
    QTest::qWait(2500);
    QVERIFY(!desk_->hudPanel());

    QCOMPARE(launch("--toggle").exitCode, 0);
    QTRY_VERIFY(desk_->hudPanel());
    QCOMPARE(desk_->hud()->state(), QProcess::Running);
    expectQuietHud();
}

// --shortcut on a desktop whose session offers no portal (here: no session
// bus at all) asks nothing and logs nothing; it shows how to bind a key by hand.
void TestLauncher::shortcutWithoutPortal()
{
    if (!start())
        return;
    QCOMPARE(launch("--shortcut").exitCode, 0);
    QTRY_VERIFY(!desk_->run("xdotool", {"search", "--name", "Show or hide with a key"}).trimmed().isEmpty());
    QCOMPARE(desk_->hud()->state(), QProcess::Running);
    expectQuietHud();
}

// Locked, a click on the card goes to the window under it and a right click
// opens no menu; the lock outlives a restart; unlocked, the card takes its
// clicks again.
void TestLauncher::lockLetsClicksThrough()
{
    if (!start())
        return;
    QVERIFY(ride());
    QTRY_VERIFY(desk_->hudPanel());
    const QPoint middle = desk_->hudPanel()->frame.center();

    // An xterm under the card, and another window with the focus.
    desk_->spawn("xterm", {"-geometry", QStringLiteral("100x30+%1+%2").arg(middle.x() - 300).arg(middle.y() - 190),
                           "-title", "under"});
    desk_->spawn("xmessage", {"-geometry", "300x100+20+60", "front window"});
    QString under, front;
    QTRY_VERIFY(!(under = desk_->run("xdotool", {"search", "--onlyvisible", "--name", "^under$"}).trimmed()).isEmpty());
    QTRY_VERIFY(!(front = desk_->run("xdotool", {"search", "--onlyvisible", "--class", "Xmessage"}).trimmed()).isEmpty());
    const quint64 below = under.toULongLong();
    const quint64 other = front.toULongLong();

    // Unlocked: the card is on top and takes the click.
    QVERIFY2(!clickReaches(below, other, middle), "a click on the unlocked card reached the window under it");

    QCOMPARE(launch("--lock").exitCode, 0);
    QVERIFY(lockStored(true));
    QVERIFY2(clickReaches(below, other, middle), "a click on the locked card did not reach the window under it");
    desk_->run("xdotool", {"mousemove", QString::number(middle.x()), QString::number(middle.y()), "click", "3"});
    QTest::qWait(500); // nothing is to open: no event to wait on
    QVERIFY(!desk_->popupMenu());

    // Still locked after a restart.
    desk_->stopHud();
    QVERIFY2(desk_->startHud(), qPrintable(desk_->error()));
    QVERIFY(ride());
    QTRY_VERIFY(desk_->hudPanel());
    QVERIFY(desk_->hudPanel()->frame.contains(middle));
    QVERIFY2(clickReaches(below, other, middle), "the lock did not outlive a restart");

    QCOMPARE(launch("--unlock").exitCode, 0);
    QVERIFY(lockStored(false));
    QVERIFY2(!clickReaches(below, other, middle), "a click on the unlocked card reached the window under it");
    desk_->run("xdotool", {"mousemove", QString::number(middle.x()), QString::number(middle.y()), "click", "3"});
    QTRY_VERIFY(desk_->popupMenu());
    desk_->run("xdotool", {"key", "Escape"});
    QTRY_VERIFY(!desk_->popupMenu());
    expectQuietHud();
}

// With no copy running, --show and --toggle start one that shows the HUD for
// placing; the others end quietly and start nothing, --lock and --unlock
// leaving the lock for the next start.
void TestLauncher::noneRunning_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<bool>("starts");
    QTest::addColumn<QJsonValue>("locked"); // the stored lock afterwards
    QTest::newRow("show") << "--show" << true << QJsonValue();
    QTest::newRow("toggle") << "--toggle" << true << QJsonValue();
    QTest::newRow("hide") << "--hide" << false << QJsonValue();
    QTest::newRow("quit") << "--quit" << false << QJsonValue();
    QTest::newRow("lock") << "--lock" << false << QJsonValue(true);
    QTest::newRow("unlock") << "--unlock" << false << QJsonValue(false);
}

void TestLauncher::noneRunning()
{
    QFETCH(QString, action);
    QFETCH(bool, starts);
    QFETCH(QJsonValue, locked);
    if (!start(false))
        return;

    if (starts) {
        QVERIFY2(desk_->startHud({action}), qPrintable(desk_->error()));
        QTRY_VERIFY(desk_->hudPanel());
        QCOMPARE(desk_->hud()->state(), QProcess::Running);
        // Later starts find it.
        QCOMPARE(launch("--quit").exitCode, 0);
        QTRY_COMPARE(desk_->hud()->state(), QProcess::NotRunning);
        expectQuietHud();
        return;
    }
    const Run r = launch(action);
    QCOMPARE(r.exitCode, 0);
    QCOMPARE(r.out, QByteArray());
    QCOMPARE(r.err, QByteArray());
    QVERIFY(desk_->hudWindows().isEmpty());
    const QJsonObject stored = QJsonDocument::fromJson(desk_->readSettings()).object();
    QCOMPARE(stored.value("locked"), locked.isNull() ? QJsonValue(QJsonValue::Undefined) : locked);
}

// No runtime folder, and a link where the private socket folder belongs: the
// program says so in one line and runs on without the single-instance
// feature, showing the HUD with a ride as ever.
void TestLauncher::untrustedSocketFolder()
{
    if (!start(false))
        return;
    QTemporaryDir tmp;
    QTemporaryDir elsewhere;
    const QString folder = tmp.path() + QStringLiteral("/brisolo-hud-%1").arg(::getuid());
    QVERIFY(QFile::link(elsewhere.path(), folder));
    QProcessEnvironment env = desk_->environment();
    env.remove("XDG_RUNTIME_DIR");
    env.insert("TMPDIR", tmp.path());
    desk_->setEnvironment(env);

    QVERIFY2(desk_->startHud(), qPrintable(desk_->error()));
    QVERIFY(ride());
    QTRY_VERIFY(desk_->hudPanel());
    QCOMPARE(desk_->hud()->state(), QProcess::Running);
    QStringList lines = QString::fromLocal8Bit(desk_->hud()->readAllStandardError()).split('\n', Qt::SkipEmptyParts);
    // Allowed: Qt's own note about the missing runtime folder, which is this
    // case's very setting.
    lines.removeIf([](const QString& l) { return l.startsWith("brisolo-hud: QStandardPaths: XDG_RUNTIME_DIR not set"); });
    const QString err = lines.join('\n');
    QVERIFY2(lines.size() == 1, qPrintable(err));
    QVERIFY2(err.startsWith("brisolo-hud: " + folder + " is a symbolic link"), qPrintable(err));
    QVERIFY(QDir(elsewhere.path()).isEmpty());
}

QTEST_MAIN(TestLauncher)
#include "tst_launcher.moc"
