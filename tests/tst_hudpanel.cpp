// The HUD window's own handling of the mouse and of its moves, on Qt's
// offscreen platform: drags, plain clicks, the context menu, move reports.
#include "shell/HUDPanel.h"
#include "state/Model.h"
#include "state/SettingsStore.h"
#include "TestEnv.h"

#include <QMenu>
#include <QtTest>

namespace {

struct Rig {
    testenv::ConfigHome home;
    SettingsStore store;
    Model model{store};
    HUDPanel panel{model};
    QList<QPoint> reported;

    Rig()
    {
        panel.setFrame(QRect(500, 300, 324, 180));
        panel.reportMoves([this](QPoint p) { reported << p; });
        panel.setContextMenu(std::make_unique<QMenu>());
        panel.contextMenu()->addAction(QStringLiteral("item"));
        panel.orderFront();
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
};

void TestHUDPanel::init()
{
    // Allowed: the offscreen platform can neither raise windows nor grab the
    // keyboard for a popup. Any other warning is a fault.
    QTest::failOnWarning(
        QRegularExpression(QStringLiteral("^(?!This plugin does not support (raise\\(\\)|grabbing the keyboard)$)")));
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
    QTRY_COMPARE(rig.panel.frame().topLeft(), QPoint(400, 250));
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
    QCOMPARE(rig.panel.frame().topLeft(), QPoint(500, 300));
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
    QTRY_COMPARE(rig.panel.contextMenu()->isVisible(), menu);
    QTest::mouseRelease(&rig.panel, button, modifiers, QPoint(50, 50));
    rig.panel.contextMenu()->hide();
    // A menu press starts no drag.
    QTest::mouseMove(&rig.panel, QPoint(10, 10));
    QCOMPARE(rig.panel.frame().topLeft(), QPoint(500, 300));
}

void TestHUDPanel::resizeAboutBottomLeftReportsNothing()
{
    Rig rig;
    // What the intake does on every update: the stored corner stays as it is.
    rig.panel.setFrame(keepBottomLeft(rig.panel.frame(), QSize(400, 260)));
    QTest::qWait(20);
    QVERIFY(rig.reported.isEmpty());
    // What refit does: keeping the bottom-right corner moves the left edge.
    rig.panel.setFrame(keepBottomRight(rig.panel.frame(), QSize(300, 150)));
    QTRY_COMPARE(rig.reported, QList<QPoint>{QPoint(600, 480)});
}

QTEST_MAIN(TestHUDPanel)
#include "tst_hudpanel.moc"
