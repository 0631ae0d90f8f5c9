// The real program keeping its card above with no window manager to ask, beside
// other programs that keep their windows above the same way. What each window
// manager riders use does with the card: tests/desktop/window_managers.py.
#include "CardPixels.h"
#include "RideFeed.h"
#include "TestEnv.h"
#include "TestTools.h"
#include "XDesktop.h"
#include "Warnings.h"

#include <QElapsedTimer>
#include <QImage>
#include <QRegularExpression>
#include <QtTest>

class TestKeepAbove : public QObject {
    Q_OBJECT
private slots:
    void init() { warnings::failOnUnexpectedWarnings(); }
    void initTestCase();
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

void TestKeepAbove::initTestCase()
{
    // Installed by scripts/setup.sh --tests; a missing one is a failure, not a skip.
    const QString missing = testtools::missing({"Xvfb", "xterm", "xdotool", "import"});
    QVERIFY2(missing.isEmpty(), qPrintable(missing));
}

quint64 TestKeepAbove::whiteWindow(XDesktop& desk, const QString& geometry)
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

bool TestKeepAbove::cardOnTop(XDesktop& desk, const QString& shotName)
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

void TestKeepAbove::keepRiding() { feed_->send(++power_); }

void TestKeepAbove::twoWindowsWithTheRuleNeverFight()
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
    QVERIFY2(desk.startHud(), qPrintable(desk.error()));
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

QTEST_GUILESS_MAIN(TestKeepAbove)
#include "tst_keepabove.moc"
