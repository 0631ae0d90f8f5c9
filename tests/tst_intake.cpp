// The visibility rules on a fake clock and a fake window: when an update, the
// one-second watchdog, "Hide until the next ride" and "Show it now" put the
// HUD on screen or take it off.
#include "state/Intake.h"
#include "state/SettingsStore.h"
#include "FakeHudWindow.h"
#include "TestEnv.h"
#include "Warnings.h"

#include <QtTest>

using namespace brisolo;

namespace {

enum class Op { Update, Tick, Hide, Show };

// A step sets the fake clock to the absolute time `at`, runs one operation, and then expects both
// the window's visibility and the model's live() to equal `shownAfter`.
struct Step {
    Seconds at;
    Op op;
    bool shownAfter;
};

using Script = QList<Step>;

const char* opName(Op op)
{
    switch (op) {
    case Op::Update: return "update";
    case Op::Tick: return "tick";
    case Op::Hide: return "hideNow";
    case Op::Show: return "showNow";
    }
    return "?";
}

// Updates once a second from `from` to `to`, each leaving the HUD as `shown`.
Script updatesEverySecond(Seconds from, Seconds to, bool shown)
{
    Script s;
    // Adding 1.0 to a whole number of seconds is exact in floating point, so `to` itself gets an
    // update: 1000 to 1010 makes 11, with the last tick at 1010.5. Ticks fall halfway between
    // updates, as the watchdog runs on its own beat.
    for (Seconds t = from; t <= to; t += 1.0)
        s << Step{t, Op::Update, shown} << Step{t + 0.5, Op::Tick, shown};
    return s;
}

// Member order matters: the model is built on the store, and the intake on the model, the window
// and `now`. The clock lambda captures `this`, so a Rig has to stay where it was built.
struct Rig {
    testenv::ConfigHome home;
    SettingsStore store;
    Model model{store};
    FakeHudWindow window;
    Seconds now = 0;
    Intake intake{model, window, [this] { return now; }};
};

} // namespace

// The macro specialises a Qt template, so it must stand at global scope, outside the namespace.
Q_DECLARE_METATYPE(Script)

class TestIntake : public QObject {
    Q_OBJECT
private slots:
    void init() { warnings::failOnUnexpectedWarnings(); }
    void visibility_data();
    void visibility();
    void updatesFitKeepingBottomLeft();
    void hiddenUpdatesStillReachTheModel();
};

void TestIntake::visibility_data()
{
    QTest::addColumn<Script>("script");

    QTest::newRow("first update shows") << Script{{1000, Op::Update, true}, {1000.5, Op::Tick, true}};
    // The limit is inclusive: 7.9 s after the update the HUD is still up, at 8.0 s it goes.
    QTest::newRow("exactly 8.0 s of silence hides")
        << Script{{1000, Op::Update, true}, {1007.9, Op::Tick, true}, {1008.0, Op::Tick, false}};
    // The last update is at 1010, so the ticks see 7.5 s and then 8.5 s of silence.
    QTest::newRow("a ride that stops leaves 8 to 9 s after its last update")
        << updatesEverySecond(1000, 1010, true) + Script{{1017.5, Op::Tick, true}, {1018.5, Op::Tick, false}};
    // The gap counts from the last update at 1000, not from the hide at 1000.5. Exactly 30.0 s is
    // not yet enough; the next row goes just beyond it.
    QTest::newRow("after hiding, a 30.0 s gap stays hidden")
        << Script{{1000, Op::Update, true}, {1000.5, Op::Hide, false}, {1001, Op::Tick, false},
                  {1030.0, Op::Update, false}, {1030.5, Op::Tick, false}};
    QTest::newRow("after hiding, a 30.5 s gap shows")
        << Script{{1000, Op::Update, true}, {1000.5, Op::Hide, false}, {1030.5, Op::Update, true},
                  {1031, Op::Tick, true}};
    // Updates that arrive while hidden count too: 1040 is 37 s after the last visible update, yet
    // no single gap exceeds 20 s, so the hide holds.
    QTest::newRow("hidden for the rest of the ride, pauses of 20 s included")
        << updatesEverySecond(1000, 1003, true) + Script{{1003.7, Op::Hide, false}}
               + updatesEverySecond(1004, 1010, false) + updatesEverySecond(1030, 1040, false)
               + Script{{1100, Op::Tick, false}};
    QTest::newRow("hidden with no ride, then a new ride shows")
        << Script{{1000, Op::Hide, false}, {1001, Op::Tick, false}, {1005, Op::Update, true}};
    // At 900 the silence comes out as -100 s, which is below the limit. That tick must not move
    // the time of the last update: 1008 still hides, 8 s after 1000.
    QTest::newRow("a clock set back keeps it shown")
        << Script{{1000, Op::Update, true}, {900, Op::Tick, true}, {1007, Op::Tick, true},
                  {1008, Op::Tick, false}};
    QTest::newRow("showNow keeps it up about 60 s")
        << Script{{1000, Op::Show, true}, {1030, Op::Tick, true}, {1059.9, Op::Tick, true},
                  {1060.0, Op::Tick, false}};
    // The update at 1003 comes only 3 s after the previous one, so it would stay hidden had
    // showNow not ended the hide.
    QTest::newRow("showNow ends a hide")
        << Script{{1000, Op::Update, true}, {1001, Op::Hide, false}, {1002, Op::Show, true},
                  {1003, Op::Update, true}, {1010.9, Op::Tick, true}, {1011, Op::Tick, false}};
    // The update at 1010 replaces the longer stay: the HUD goes at 1018 instead of 1060.
    QTest::newRow("an update during showNow brings back the 8 s rule")
        << Script{{1000, Op::Show, true}, {1010, Op::Update, true}, {1017.9, Op::Tick, true},
                  {1018, Op::Tick, false}};
}

void TestIntake::visibility()
{
    QFETCH(Script, script);
    Rig rig;
    QCOMPARE(rig.window.visible, false);

    // The window comes forward when the HUD comes on screen and when the user
    // calls it up, never again for an update or the watchdog of a live HUD.
    int comings = 0;
    bool shown = false;
    for (const Step& step : script) {
        // The clock moves first, because the intake reads it during the call.
        rig.now = step.at;
        switch (step.op) {
        case Op::Update: rig.intake.got(RideState{}); break;
        case Op::Tick: rig.intake.watchdog(); break;
        case Op::Hide: rig.intake.hideNow(); break;
        case Op::Show: rig.intake.showNow(); break;
        }
        const QByteArray where = QByteArray(opName(step.op)) + " at " + QByteArray::number(step.at);
        QVERIFY2(rig.window.visible == step.shownAfter, where.constData());
        QVERIFY2(rig.model.live() == step.shownAfter, where.constData());
        // Needs `shown` from before this step. In "showNow ends a hide" the update at 1000 counts
        // one, showNow at 1002 a second, and the update at 1003 none, as the HUD is already up.
        comings += step.op == Op::Show || (step.shownAfter && !shown);
        shown = step.shownAfter;
        QVERIFY2(rig.window.fronts == comings, where.constData());
    }
}

void TestIntake::updatesFitKeepingBottomLeft()
{
    Rig rig;
    rig.window.rect = QRect(990, 640, 430, 220); // bottom-left corner (990, 860)
    rig.now = 1000;
    rig.intake.got(RideState{});
    // The bottom edge stays at 640 + 220 = 860, so a height of 180 puts the top at 680.
    QCOMPARE(rig.window.rect, QRect(990, 680, 324, 180));

    // Power grows from two digits to three: every update fits again, corner kept.
    rig.window.fitting = QSize(360, 190);
    rig.now = 1001;
    rig.intake.got(RideState{});
    QCOMPARE(rig.window.rect, QRect(990, 670, 360, 190));
    QCOMPARE(rig.window.fronts, 1);

    // The watchdog never resizes.
    rig.window.fitting = QSize(100, 100);
    // 19 s after the last update, so this tick is past the 8 s limit and still must leave the
    // rectangle alone.
    rig.now = 1020;
    rig.intake.watchdog();
    QCOMPARE(rig.window.rect, QRect(990, 670, 360, 190));
}

void TestIntake::hiddenUpdatesStillReachTheModel()
{
    Rig rig;
    rig.now = 1000;
    rig.intake.got(RideState{});
    rig.intake.hideNow();
    // Taken after the first update, which may resize because the HUD was visible then.
    const int resizes = rig.window.resizes;

    RideState s;
    s.power = 312;
    // A size unlike the current one, so that a fit made while hidden would have something to
    // change.
    rig.window.fitting = QSize(400, 200);
    rig.now = 1001;
    rig.intake.got(s);
    QCOMPARE(rig.model.state().power, 312);
    QCOMPARE(rig.model.lastAt, 1001.0);
    QCOMPARE(rig.window.resizes, resizes); // hidden: not resized
    QVERIFY(rig.intake.hiddenUntilQuiet());
}

QTEST_GUILESS_MAIN(TestIntake)
#include "tst_intake.moc"
