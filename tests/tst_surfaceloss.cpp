// What the HUD does when the card's surface can show it no more: the card
// goes on on the platform's next surface, where it was and with its lock, or
// shows nowhere when there is none; one line in the log either way.
#include "app/Platform.h"
#include "app/SurfaceLoss.h"
#include "card/Card.h"
#include "feed/RideState.h"
#include "state/Model.h"
#include "state/SettingsStore.h"
#include "FakeSurface.h"
#include "StderrCapture.h"
#include "TestEnv.h"
#include "Warnings.h"

#include <QtTest>

using namespace brisolo;

namespace {

// A platform whose surface for after a loss is `next`, or, without one, none for `why`.
class FakePlatform : public Platform {
public:
    std::unique_ptr<CardSurface> cardSurface() override { return std::make_unique<FakeSurface>(); }
    Result<std::unique_ptr<CardSurface>> surfaceAfterLoss() override
    {
        if (!next)
            return failure(why);
        return std::unique_ptr<CardSurface>(std::move(next));
    }

    std::unique_ptr<FakeSurface> next;
    QString why;
};

// A card shown at (300, 300, 324, 180) on a surface that can be lost, locked
// or not, its moves recorded.
struct Rig {
    testenv::ConfigHome home;
    SettingsStore store;
    Model model{store};
    bool firstGone = false;
    Card card{model, first(firstGone)};
    QList<QPoint> reported;

    explicit Rig(bool locked)
    {
        model.setLocked(locked);
        card.setGeometry(QRect(300, 300, 324, 180));
        card.reportMoves([this](const RiderPlace& p) { reported << p.corner; });
        card.show();
    }

    static std::unique_ptr<CardSurface> first(bool& gone)
    {
        auto surface = std::make_unique<FakeSurface>();
        surface->gone = &gone;
        return surface;
    }
};

const QString kLost = QStringLiteral("the Wayland compositor closed the connection (Broken pipe)");

} // namespace

class TestSurfaceLoss : public QObject {
    Q_OBJECT
private slots:
    void init() { warnings::failOnUnexpectedWarnings(); }
    void goesOnOnTheNextSurface_data();
    void goesOnOnTheNextSurface();
    void withoutOneShowsNowhere();
};

void TestSurfaceLoss::goesOnOnTheNextSurface_data()
{
    QTest::addColumn<bool>("locked");
    QTest::newRow("unlocked") << false;
    QTest::newRow("locked") << true;
}

void TestSurfaceLoss::goesOnOnTheNextSurface()
{
    QFETCH(bool, locked);
    Rig rig(locked);
    FakePlatform platform;
    platform.next = std::make_unique<FakeSurface>();
    FakeSurface* next = platform.next.get();
    next->areas = {QRect(0, 0, 1920, 1080)};

    StderrCapture err;
    carryOnAfterLoss(rig.card, platform, kLost);
    QCOMPARE(err.finish(), "brisolo-hud: " + kLost.toUtf8()
                               + "; the HUD goes on as an X11 window, keeping its place and lock\n");
    // The card lets go of its surface and goes on on the next one, drawn there.
    QVERIFY(rig.firstGone);
    QVERIFY(next->events);
    QCOMPARE(rig.card.screens().whole, next->areas);
    QVERIFY(!next->redraws.isEmpty());
    QVERIFY(next->mapped);
    QCOMPARE(next->at, QRect(300, 300, 324, 180));
    QCOMPARE(next->through, locked);
    QVERIFY(rig.reported.isEmpty());
}

void TestSurfaceLoss::withoutOneShowsNowhere()
{
    Rig rig(false);
    FakePlatform platform;
    platform.why = QStringLiteral("there is no X11 display to show it on (Qt runs on \"offscreen\")");

    StderrCapture err;
    carryOnAfterLoss(rig.card, platform, kLost);
    QCOMPARE(err.finish(), "brisolo-hud: " + kLost.toUtf8()
                               + "; the HUD cannot be shown: there is no X11 display to show it on (Qt runs on "
                                 "\"offscreen\")\n");
    // Let go of, its surface is one with no screens at all.
    QVERIFY(rig.firstGone);
    QVERIFY(rig.card.screens().whole.isEmpty());

    // The HUD goes on without it: rides, the menu's commands, the lock; and a
    // place the card never had is never stored.
    RideState s;
    s.power = 200;
    rig.model.setState(s);
    rig.card.hide();
    rig.card.setGeometry(QRect(10, 10, 324, 180));
    rig.card.show();
    rig.model.setLocked(true);
    QVERIFY(rig.reported.isEmpty());
}

QTEST_MAIN(TestSurfaceLoss)
#include "tst_surfaceloss.moc"
