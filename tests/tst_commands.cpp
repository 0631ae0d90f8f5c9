// The menu commands: what they write to the settings file, what they do to
// the window's frame, and that each rebuilds the menu.
#include "app/Commands.h"
#include "state/Intake.h"
#include "state/Model.h"
#include "state/SettingsStore.h"
#include "FakeHudWindow.h"
#include "StderrCapture.h"
#include "TestEnv.h"
#include "Warnings.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

#include <cmath>

using namespace brisolo;

namespace {

struct Rig {
    explicit Rig(const QByteArray& stored = {}) : stored_(stored) {}

    testenv::ConfigHome home;
    QByteArray stored_;
    // Written before the store reads the file.
    bool written = (stored_.isEmpty() || (home.writeSettings(stored_), true));
    SettingsStore store;
    Model model{store};
    FakeHudWindow window;
    Seconds now = 5000;
    Intake intake{model, window, [this] { return now; }};
    int rebuilds = 0;
    Commands commands{model, store, intake, window, [this] { ++rebuilds; }};

    QJsonObject saved() const { return QJsonDocument::fromJson(home.readSettings()).object(); }
    // Lets the deferred refit run.
    static void settle() { QCoreApplication::processEvents(); }
};

QStringList sorted(const QJsonValue& v)
{
    QStringList out;
    for (const QJsonValue& e : v.toArray())
        out << e.toString();
    out.sort();
    return out;
}

QPoint bottomRight(const QRect& r) { return {r.x() + r.width(), r.y() + r.height()}; }

} // namespace

class TestCommands : public QObject {
    Q_OBJECT
private slots:
    void init() { warnings::failOnUnexpectedWarnings(); }
    void toggleBlockTwice();
    void toggleBlockKeepsUnknownKeys();
    void setScale_data();
    void setScale();
    void setOpacity_data();
    void setOpacity();
    void refitWaitsAndKeepsBottomRight();
    void hideAndShow();
    void lockIsStoredAndShowingUnlocks();
    void toggleHidesOrShows();
    void failedWriteIsLoggedOnce();
};

void TestCommands::toggleBlockTwice()
{
    Rig rig;
    rig.window.rect = QRect(990, 640, 430, 220);

    rig.commands.toggleBlock(Block::HeartRate);
    QCOMPARE(rig.model.hidden(), Blocks{Block::HeartRate});
    QCOMPARE(sorted(rig.saved().value("hiddenBlocks")), QStringList{"hr"});
    QCOMPARE(rig.rebuilds, 1);
    Rig::settle();
    QCOMPARE(rig.window.rect, QRect(1096, 680, 324, 180));

    rig.window.fitting = QSize(300, 150);
    rig.commands.toggleBlock(Block::HeartRate);
    QCOMPARE(rig.model.hidden(), Blocks{});
    // An empty set writes an empty array; the key stays.
    QVERIFY(rig.saved().value("hiddenBlocks").isArray());
    QVERIFY(rig.saved().value("hiddenBlocks").toArray().isEmpty());
    QCOMPARE(rig.rebuilds, 2);
    Rig::settle();
    QCOMPARE(rig.window.rect, QRect(1120, 710, 300, 150));
}

void TestCommands::toggleBlockKeepsUnknownKeys()
{
    Rig rig(R"({"hiddenBlocks":["zone"],"theme":"dark","origin":"{10, 700}"})");
    QCOMPARE(rig.model.hidden(), Blocks{});

    rig.commands.toggleBlock(Block::Cadence);
    const QJsonObject saved = rig.saved();
    QCOMPARE(sorted(saved.value("hiddenBlocks")), (QStringList{"cad", "zone"}));
    QCOMPARE(saved.value("theme").toString(), QStringLiteral("dark"));
    QCOMPARE(saved.value("origin").toString(), QStringLiteral("{10, 700}"));
}

void TestCommands::setScale_data()
{
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<double>("value");
    QTest::addColumn<double>("scale");

    QTest::newRow("large") << QByteArray() << 1.25 << 1.25;
    QTest::newRow("already marked still writes") << QByteArray(R"({"scale":1.0})") << 1.0 << 1.0;
    QTest::newRow("beyond the limit") << QByteArray(R"({"scale":1.5})") << 1e9 << 100.0;
}

void TestCommands::setScale()
{
    QFETCH(QByteArray, stored);
    QFETCH(double, value);
    QFETCH(double, scale);

    Rig rig(stored);
    rig.commands.setScale(value);
    QCOMPARE(rig.model.scale(), scale);
    QCOMPARE(rig.saved().value("scale"), QJsonValue(scale));
    QCOMPARE(rig.rebuilds, 1);
    Rig::settle();
    QCOMPARE(rig.window.resizes, 1);
}

void TestCommands::setOpacity_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<double>("opacity");
    QTest::newRow("solid") << 0.95 << 0.95;
    QTest::newRow("barely there") << 0.35 << 0.35;
    QTest::newRow("not a number gives 0.82") << std::nan("") << 0.82;
}

void TestCommands::setOpacity()
{
    QFETCH(double, value);
    QFETCH(double, opacity);

    Rig rig(R"({"opacity":0.6})");
    const QRect before = rig.window.rect;
    rig.window.fitting = QSize(100, 100); // would show if it refitted
    rig.commands.setOpacity(value);
    QCOMPARE(rig.model.opacity(), opacity);
    QCOMPARE(rig.saved().value("opacity"), QJsonValue(opacity));
    QCOMPARE(rig.rebuilds, 1);
    Rig::settle();
    QCOMPARE(rig.window.rect, before);
    QCOMPARE(rig.window.resizes, 0);
}

void TestCommands::refitWaitsAndKeepsBottomRight()
{
    Rig rig;
    // "Extra large" to "Small": the window shrinks towards its bottom-right corner.
    rig.window.rect = QRect(700, 400, 620, 330);
    rig.window.fitting = QSize(260, 150);
    rig.commands.setScale(0.8);
    QCOMPARE(rig.window.rect, QRect(700, 400, 620, 330)); // measured only once this returns
    Rig::settle();
    QCOMPARE(bottomRight(rig.window.rect), QPoint(1320, 730));
    QCOMPARE(rig.window.rect.size(), QSize(260, 150));

    // The frame is read at the command, not when the step runs.
    rig.window.fitting = QSize(500, 250);
    rig.commands.setScale(1.25);
    rig.window.rect.translate(-50, 0);
    Rig::settle();
    QCOMPARE(bottomRight(rig.window.rect), QPoint(1320, 730));
}

void TestCommands::hideAndShow()
{
    Rig rig;
    rig.now = 5000;
    rig.intake.got(RideState{});
    QVERIFY(rig.window.visible);

    rig.commands.hideNow();
    QVERIFY(!rig.window.visible);
    QVERIFY(!rig.model.live());
    QVERIFY(rig.intake.hiddenUntilQuiet());

    rig.now = 5010;
    rig.commands.showNow();
    QVERIFY(rig.window.visible);
    QVERIFY(rig.model.live());
    QVERIFY(!rig.intake.hiddenUntilQuiet());
    QCOMPARE(rig.model.lastAt, 5062.0);
    // Neither writes a setting.
    QVERIFY(rig.home.readSettings().isEmpty());
}

void TestCommands::lockIsStoredAndShowingUnlocks()
{
    Rig rig(R"({"opacity":0.6})");
    rig.commands.toggleLock();
    QVERIFY(rig.model.locked());
    QCOMPARE(rig.saved().value("locked"), QJsonValue(true));
    QCOMPARE(rig.saved().value("opacity"), QJsonValue(0.6));
    QCOMPARE(rig.rebuilds, 1);

    // A locked card cannot be dragged: showing it to place it unlocks it.
    rig.commands.showNow();
    QVERIFY(rig.window.visible);
    QVERIFY(!rig.model.locked());
    QCOMPARE(rig.saved().value("locked"), QJsonValue(false));
    QCOMPARE(rig.rebuilds, 2);

    // Locking changes nothing else.
    rig.commands.setLocked(true);
    QVERIFY(rig.window.visible);
    QCOMPARE(rig.window.resizes, 0);
    QVERIFY(rig.model.live());
}

void TestCommands::toggleHidesOrShows()
{
    Rig rig;
    rig.intake.got(RideState{});
    QVERIFY(rig.window.visible);

    // On screen: as "Hide until the next ride", so the ride's next update keeps it away.
    rig.commands.toggle();
    QVERIFY(!rig.window.visible);
    QVERIFY(rig.intake.hiddenUntilQuiet());
    rig.now += 1;
    rig.intake.got(RideState{});
    rig.intake.watchdog();
    QVERIFY(!rig.window.visible);

    // Off screen: as "Show it now".
    rig.commands.toggle();
    QVERIFY(rig.window.visible);
    QVERIFY(!rig.intake.hiddenUntilQuiet());
    QCOMPARE(rig.model.lastAt, rig.now + Intake::kShowAhead);
}

void TestCommands::failedWriteIsLoggedOnce()
{
    // Root writes through permission bits, so the folder cannot be made
    // because a regular file stands where it would go.
    Rig rig;
    QFile blocker(rig.home.path() + QStringLiteral("/brisolo-hud"));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();

    StderrCapture err;
    rig.commands.setScale(1.5);
    const QList<QByteArray> lines = err.finish().split('\n');

    QCOMPARE(rig.model.scale(), 1.5); // the command still took effect
    QCOMPARE(lines.size(), 2);        // one line, then the end
    QVERIFY2(lines[0].startsWith("brisolo-hud: could not write the settings to " + rig.store.path().toUtf8()
                                 + ": could not make the folder"),
             lines[0].constData());
}

QTEST_GUILESS_MAIN(TestCommands)
#include "tst_commands.moc"
