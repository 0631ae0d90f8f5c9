// The card as an X11 window, on Qt's offscreen platform: the window's own
// mouse events reach the card as drags, plain clicks and menu presses; the
// window is kept above on every show and lets the pointer through when
// locked. What the card does with them is in tst_card.
#include "card/Card.h"
#include "card/x11/HUDPanel.h"
#include "state/Model.h"
#include "state/SettingsStore.h"
#include "CardFrames.h"
#include "TestEnv.h"
#include "Warnings.h"

#include <QMenu>
#include <QtTest>

using namespace brisolo;

namespace {

// A desktop that counts how often it is asked to keep the window above.
class CountingDesktop : public NullDesktop {
public:
    explicit CountingDesktop(int& above) : above_(above) {}
    void keepAbove(WId) override { ++above_; }

private:
    int& above_;
};

// What Qt's offscreen platform makes of a window's place: it stays where it
// is put, and nothing keeps it on a screen.
constexpr CardSurface::Traits kStaysPut{.placesCard = true, .keepsOnScreens = false, .menuBeside = false};

struct Rig {
    testenv::ConfigHome home;
    SettingsStore store;
    Model model{store};
    HUDPanel* panelOwned;
    Card card;
    HUDPanel& panel;
    QList<QPoint> reported;

    explicit Rig(CardSurface::Traits traits = kStaysPut,
                 std::unique_ptr<Desktop> desktop = std::make_unique<NullDesktop>())
        : panelOwned(new HUDPanel(std::move(desktop), traits)),
          card(model, std::unique_ptr<CardSurface>(panelOwned)),
          panel(*panelOwned)
    {
        card.setGeometry(QRect(500, 300, 324, 180));
        card.reportMoves([this](const RiderPlace& p) { reported << p.corner; });
        card.setContextMenu(std::make_unique<QMenu>());
        card.contextMenu()->addAction(QStringLiteral("item"));
        card.show();
    }
};

} // namespace

class TestHUDPanel : public QObject {
    Q_OBJECT
private slots:
    void init();
    void dragMovesAndReportsOnce();
    void plainClickLeavesNoDrag();
    void menuPresses_data();
    void menuPresses();
    void resizeAboutBottomLeftReportsNothing();
    void placeWithoutMeaningStoresNothing();
    void menuClosesWithTheHud();
    void keptOnScreen_data();
    void keptOnScreen();
    void keptAboveOnEveryShow();
    void lockedLetsThePointerThrough();
};

void TestHUDPanel::init()
{
    warnings::failOnUnexpectedWarnings();
}

void TestHUDPanel::dragMovesAndReportsOnce()
{
    Rig rig;
    QVERIFY(QTest::qWaitForWindowExposed(&rig.panel));
    // The pointer goes 100 left and 50 up on the screen while the window follows.
    const QPoint grab(600, 400);
    QTest::mousePress(&rig.panel, Qt::LeftButton, {}, rig.panel.mapFromGlobal(grab));
    for (int step = 1; step <= 10; ++step) {
        QTest::mouseMove(&rig.panel, rig.panel.mapFromGlobal(grab - QPoint(10 * step, 5 * step)));
        QCoreApplication::processEvents();
    }
    QVERIFY(rig.reported.isEmpty()); // not one settings write per motion
    QTest::mouseRelease(&rig.panel, Qt::LeftButton, {}, rig.panel.mapFromGlobal(grab - QPoint(100, 50)));
    QTRY_COMPARE(rig.card.geometry().topLeft(), QPoint(400, 250));
    QCOMPARE(rig.reported, QList<QPoint>{QPoint(400, 430)});
}

void TestHUDPanel::plainClickLeavesNoDrag()
{
    Rig rig;
    QVERIFY(QTest::qWaitForWindowExposed(&rig.panel));
    // Jitter under the drag distance is a click.
    QTest::mousePress(&rig.panel, Qt::LeftButton, {}, QPoint(100, 100));
    QTest::mouseMove(&rig.panel, QPoint(101, 101));
    QTest::mouseRelease(&rig.panel, Qt::LeftButton, {}, QPoint(101, 101));
    // The pointer moving on afterwards must not carry the window along.
    QTest::mouseMove(&rig.panel, QPoint(30, 20));
    QTest::qWait(50);
    QCOMPARE(rig.card.geometry().topLeft(), QPoint(500, 300));
    QVERIFY(rig.reported.isEmpty());
}

void TestHUDPanel::menuPresses_data()
{
    QTest::addColumn<Qt::MouseButton>("button");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<bool>("menu");
    QTest::newRow("right") << Qt::RightButton << Qt::KeyboardModifiers() << true;
    QTest::newRow("control left") << Qt::LeftButton << Qt::KeyboardModifiers(Qt::ControlModifier) << true;
    QTest::newRow("left") << Qt::LeftButton << Qt::KeyboardModifiers() << false;
}

void TestHUDPanel::menuPresses()
{
    QFETCH(Qt::MouseButton, button);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(bool, menu);

    Rig rig;
    QVERIFY(QTest::qWaitForWindowExposed(&rig.panel));
    QTest::mousePress(&rig.panel, button, modifiers, QPoint(50, 50));
    QTRY_COMPARE(rig.card.contextMenu()->isVisible(), menu);
    QTest::mouseRelease(&rig.panel, button, modifiers, QPoint(50, 50));
    rig.card.contextMenu()->hide();
    // A menu press starts no drag.
    QTest::mouseMove(&rig.panel, QPoint(10, 10));
    QCOMPARE(rig.card.geometry().topLeft(), QPoint(500, 300));
}

void TestHUDPanel::resizeAboutBottomLeftReportsNothing()
{
    Rig rig;
    const QRect start = rig.card.geometry();
    for (const cardframes::Resize& step : cardframes::kResizes) {
        rig.card.setGeometry(step.resize(rig.card.geometry(), step.size));
        // The window hears of its own moves from the event loop.
        if (!step.reported)
            QTest::qWait(20);
        QTRY_COMPARE(rig.reported, cardframes::reportedAfter(step, start));
    }
}

void TestHUDPanel::placeWithoutMeaningStoresNothing()
{
    // On a Wayland platform the window's position is whatever Qt last heard:
    // neither a drag nor a refit may store it.
    Rig rig({.placesCard = false, .keepsOnScreens = false, .menuBeside = false});
    QVERIFY(QTest::qWaitForWindowExposed(&rig.panel));
    QTest::mousePress(&rig.panel, Qt::LeftButton, {}, QPoint(100, 100));
    QTest::mouseMove(&rig.panel, QPoint(40, 60));
    QTest::mouseRelease(&rig.panel, Qt::LeftButton, {}, QPoint(40, 60));
    rig.card.setGeometry(keepBottomRight(rig.card.geometry(), QSize(300, 150)));
    QTest::qWait(50);
    QVERIFY(rig.reported.isEmpty());
}

void TestHUDPanel::menuClosesWithTheHud()
{
    Rig rig;
    QVERIFY(QTest::qWaitForWindowExposed(&rig.panel));
    QTest::mousePress(&rig.panel, Qt::RightButton, {}, QPoint(50, 50));
    QTRY_VERIFY(rig.card.contextMenu()->isVisible());
    rig.card.hide();
    QVERIFY(!rig.card.contextMenu()->isVisible());
}

void TestHUDPanel::keptOnScreen_data()
{
    // The offscreen platform's one screen is 800 × 800.
    QTest::addColumn<bool>("keepsOnScreen");
    QTest::addColumn<QRect>("asked");
    QTest::addColumn<QRect>("expected");
    for (const cardframes::OnScreen& c : cardframes::onScreen(800))
        QTest::newRow(c.name) << c.keeps << c.asked << c.expected;
}

void TestHUDPanel::keptOnScreen()
{
    QFETCH(bool, keepsOnScreen);
    QFETCH(QRect, asked);
    QFETCH(QRect, expected);
    Rig rig({.placesCard = true, .keepsOnScreens = keepsOnScreen, .menuBeside = false});
    rig.card.setGeometry(asked);
    QCOMPARE(rig.card.geometry(), expected);

    // A drag towards the edge stops with the card whole on the screen, and
    // dropped there it snaps to 16 from the edge.
    rig.card.setGeometry(QRect(300, 200, 324, 180));
    QVERIFY(QTest::qWaitForWindowExposed(&rig.panel));
    const QPoint grab(400, 300);
    QTest::mousePress(&rig.panel, Qt::LeftButton, {}, rig.panel.mapFromGlobal(grab));
    QTest::mouseMove(&rig.panel, rig.panel.mapFromGlobal(grab + QPoint(20, 0)));
    QTest::mouseMove(&rig.panel, rig.panel.mapFromGlobal(grab + QPoint(700, 0)));
    QTest::mouseRelease(&rig.panel, Qt::LeftButton, {}, rig.panel.mapFromGlobal(grab + QPoint(700, 0)));
    QTRY_COMPARE(rig.card.geometry().x(), keepsOnScreen ? 800 - 16 - (324 - 12) : 1000);
}

void TestHUDPanel::keptAboveOnEveryShow()
{
    int above = 0;
    Rig rig(kStaysPut, std::make_unique<CountingDesktop>(above));
    QCOMPARE(above, 1);
    rig.card.show(); // "Show it now" while already up: back to its place
    QCOMPARE(above, 2);
    rig.card.hide();
    rig.card.show();
    QCOMPARE(above, 3);
}

// The lock follows the model, also across hiding and showing; locking ends
// what the pointer had started on the card.
void TestHUDPanel::lockedLetsThePointerThrough()
{
    Rig rig;
    QVERIFY(QTest::qWaitForWindowExposed(&rig.panel));
    const auto through = [&] { return rig.panel.windowHandle()->flags().testFlag(Qt::WindowTransparentForInput); };
    QVERIFY(!through());

    rig.card.contextMenu()->popup(QPoint(600, 400));
    QTRY_VERIFY(rig.card.contextMenu()->isVisible());
    rig.model.setLocked(true);
    QVERIFY(through());
    QVERIFY(!rig.card.contextMenu()->isVisible());

    rig.card.hide();
    rig.card.show();
    QVERIFY(through());

    rig.model.setLocked(false);
    QVERIFY(!through());
}

QTEST_MAIN(TestHUDPanel)
#include "tst_hudpanel.moc"
