// The model's settings as stored, and its change announcements.
#include "state/Model.h"
#include "state/SettingsStore.h"
#include "StderrCapture.h"
#include "TestEnv.h"
#include "Warnings.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QtTest>

#include <cmath>
#include <limits>

using namespace brisolo;

// Follows settings from JSON text through SettingsStore into Model, and back out to the file. The
// table-driven tests pair a slot with one of the same name ending in _data; Qt Test runs that
// first and then the test once per row. Tests that use a settings file create a ConfigHome before
// the store, because a default-constructed store is expected to use that home's file. Written
// values are read back through a second store, so the comparison goes by way of the file and not
// the first store's memory.
class TestModel : public QObject {
    Q_OBJECT
private slots:
    // Qt Test runs this before each test function and each data row, so the check on warnings is
    // set up anew for every one of them.
    void init() { warnings::failOnUnexpectedWarnings(); }
    void readsStoredSettings_data();
    void readsStoredSettings();
    void storedOriginIsACorner_data();
    void storedOriginIsACorner();
    void originScreenIsItsOwnKey_data();
    void originScreenIsItsOwnKey();
    void hiddenBlocksWrittenBack_data();
    void hiddenBlocksWrittenBack();
    void settersHoldToTheLimits_data();
    void settersHoldToTheLimits();
    void announcesEveryAssignment();
    void storeKeepsUnknownMembersAndKinds();
    void unreadableFileIsLeftAlone();
    void failedWriteIsReported();
};

// A member of the wrong JSON type counts as missing and gives the fallback, 0.82 for opacity and
// 1.0 for scale. A number out of range is treated member by member instead: opacity is clamped,
// while scale falls back or is cut down.
void TestModel::readsStoredSettings_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<double>("opacity");
    QTest::addColumn<double>("scale");
    QTest::addColumn<Blocks>("hidden");
    QTest::addColumn<bool>("locked");

    // A null byte array, not an empty one: the test takes null to mean that no settings file is
    // written.
    QTest::newRow("no file") << QByteArray() << 0.82 << 1.0 << Blocks{} << false;
    QTest::newRow("empty object") << QByteArray("{}") << 0.82 << 1.0 << Blocks{} << false;
    QTest::newRow("opacity as number") << QByteArray(R"({"opacity":0.35})") << 0.35 << 1.0 << Blocks{} << false;
    QTest::newRow("opacity as string") << QByteArray(R"({"opacity":"0.35"})") << 0.82 << 1.0 << Blocks{} << false;
    QTest::newRow("scale unclamped") << QByteArray(R"({"scale":2.0})") << 0.82 << 2.0 << Blocks{} << false;
    // "hr" twice sets the same flag once, and "zone" names no block, so just heart rate ends up
    // hidden.
    QTest::newRow("duplicates collapse") << QByteArray(R"({"hiddenBlocks":["hr","hr","zone"]})") << 0.82 << 1.0
                                         << Blocks{Block::HeartRate} << false;
    // One element that is not a string discards the whole list: the readable "hr" before the 3
    // hides nothing either.
    QTest::newRow("hidden not strings") << QByteArray(R"({"hiddenBlocks":["hr",3]})") << 0.82 << 1.0
                                        << Blocks{} << false;
    QTest::newRow("hidden as number") << QByteArray(R"({"hiddenBlocks":5})") << 0.82 << 1.0 << Blocks{} << false;
    QTest::newRow("not json") << QByteArray("{opacity: 0.3") << 0.82 << 1.0 << Blocks{} << false;
    QTest::newRow("locked") << QByteArray(R"({"locked":true})") << 0.82 << 1.0 << Blocks{} << true;
    QTest::newRow("locked as string") << QByteArray(R"({"locked":"true"})") << 0.82 << 1.0 << Blocks{} << false;
    QTest::newRow("locked as number") << QByteArray(R"({"locked":1})") << 0.82 << 1.0 << Blocks{} << false;
    QTest::newRow("top-level array") << QByteArray("[0.3]") << 0.82 << 1.0 << Blocks{} << false;
    // Numbers beyond a limit, as a hand-edited file may hold them.
    QTest::newRow("opacity above 1") << QByteArray(R"({"opacity":5})") << 1.0 << 1.0 << Blocks{} << false;
    // Opacity is clamped at both ends, so 5 becomes 1.0 and -1 becomes 0.0, not the fallback 0.82.
    QTest::newRow("opacity below 0") << QByteArray(R"({"opacity":-1})") << 0.0 << 1.0 << Blocks{} << false;
    QTest::newRow("opacity 0 kept") << QByteArray(R"({"opacity":0})") << 0.0 << 1.0 << Blocks{} << false;
    // A scale of zero or less has no nearest usable value, so it falls back to 1.0. A positive one
    // is kept however small, and one above 100 is cut to 100.
    QTest::newRow("scale 0") << QByteArray(R"({"scale":0})") << 0.82 << 1.0 << Blocks{} << false;
    QTest::newRow("scale negative") << QByteArray(R"({"scale":-2})") << 0.82 << 1.0 << Blocks{} << false;
    QTest::newRow("tiny scale kept") << QByteArray(R"({"scale":1e-300})") << 0.82 << 1e-300 << Blocks{} << false;
    QTest::newRow("huge scale") << QByteArray(R"({"scale":1e9})") << 0.82 << 100.0 << Blocks{} << false;
    QTest::newRow("scale at the limit") << QByteArray(R"({"scale":100})") << 0.82 << 100.0 << Blocks{} << false;
    QTest::newRow("scale as string") << QByteArray(R"({"scale":"2"})") << 0.82 << 1.0 << Blocks{} << false;
    QTest::newRow("scale as flag") << QByteArray(R"({"scale":true})") << 0.82 << 1.0 << Blocks{} << false;
}

// Takes the row's bytes the whole way: written to the home's file, loaded by the store, then read
// through the model's getters.
void TestModel::readsStoredSettings()
{
    QFETCH(QByteArray, json);
    QFETCH(double, opacity);
    QFETCH(double, scale);
    QFETCH(Blocks, hidden);
    QFETCH(bool, locked);

    testenv::ConfigHome home;
    if (!json.isNull())
        home.writeSettings(json);
    SettingsStore store;
    // Confirms that the store looks at this home's file. A store reading elsewhere could still
    // pass the rows that expect fallbacks.
    QCOMPARE(store.path(), home.settingsFile());
    Model m(store);
    QCOMPARE(m.opacity(), opacity);
    QCOMPARE(m.scale(), scale);
    QCOMPARE(m.hidden(), hidden);
    QCOMPARE(m.locked(), locked);
    // What the settings do not hold starts out blank: not live, no time in lastAt and an empty
    // ride.
    QCOMPARE(m.live(), false);
    QVERIFY(!m.lastAt);
    QCOMPARE(m.state(), RideState{});
    // Power is checked apart from the loop because it is shown whatever the hidden set says;
    // announcesEveryAssignment stores it as hidden and still finds it shown.
    QVERIFY(m.shows(Block::Power));
    for (Block b : {Block::HeartRate, Block::Cadence, Block::Workout, Block::Stats, Block::WBal})
        QCOMPARE(m.shows(b), !hidden.testFlag(b));
}

// The stored form is one string, "{x, y}". Whatever cannot be read as that gives no corner at all
// rather than a partly filled point.
void TestModel::storedOriginIsACorner_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<std::optional<QPoint>>("corner");

    QTest::newRow("none") << QByteArray("{}") << std::optional<QPoint>();
    QTest::newRow("corner") << QByteArray(R"({"origin":"{1030, 700}"})") << std::optional(QPoint(1030, 700));
    // Rounded to the nearest whole number, not cut off: 699.6 becomes 700, where truncation would
    // give 699.
    QTest::newRow("fractions round") << QByteArray(R"({"origin":"{1030.4, 699.6}"})") << std::optional(QPoint(1030, 700));
    QTest::newRow("not a point") << QByteArray(R"({"origin":"left"})") << std::optional<QPoint>();
    QTest::newRow("a number") << QByteArray(R"({"origin":5})") << std::optional<QPoint>();
    // Two numbers in a JSON array are not the stored form, so they are refused although they would
    // make a point.
    QTest::newRow("an array") << QByteArray(R"({"origin":[10, 20]})") << std::optional<QPoint>();
    // 1e300 is a valid double but far beyond QPoint's integers, so the whole corner is dropped;
    // the usable 5 is not kept.
    QTest::newRow("huge") << QByteArray(R"({"origin":"{1e300, 5}"})") << std::optional<QPoint>();
}

void TestModel::storedOriginIsACorner()
{
    QFETCH(QByteArray, json);
    QFETCH(std::optional<QPoint>, corner);
    QCOMPARE(SettingsStore::fromJson(json).get(setting::origin), corner);
}

// A screen counts when it has a name and an area that is not empty. Maker, model and serial may be
// missing and are then empty strings.
void TestModel::originScreenIsItsOwnKey_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<std::optional<PlaceScreen>>("screen");
    const PlaceScreen dp{{QStringLiteral("DP-1"), QStringLiteral("Dell"), QStringLiteral("U2720"), QStringLiteral("7F3")},
                         QRect(1920, 0, 2560, 1400)};
    QTest::newRow("a file from before: origin alone") << QByteArray(R"({"origin":"{1030, 700}"})")
                                                      << std::optional<PlaceScreen>();
    QTest::newRow("all of it")
        << QByteArray(R"({"originScreen":{"name":"DP-1","maker":"Dell","model":"U2720","serial":"7F3",)"
                      R"("area":"{1920, 0, 2560, 1400}"}})")
        << std::optional(dp);
    // The area may have negative coordinates, as a screen placed left of or above the desktop's
    // origin has.
    QTest::newRow("a name and an area")
        << QByteArray(R"({"originScreen":{"name":"HEADLESS-2","area":"{-1280, -20, 1280, 800}"}})")
        << std::optional(PlaceScreen{{QStringLiteral("HEADLESS-2"), {}, {}, {}}, QRect(-1280, -20, 1280, 800)});
    QTest::newRow("no name") << QByteArray(R"({"originScreen":{"area":"{0, 0, 1280, 800}"}})")
                             << std::optional<PlaceScreen>();
    QTest::newRow("no area") << QByteArray(R"({"originScreen":{"name":"DP-1"}})") << std::optional<PlaceScreen>();
    // A width of 0 makes the rectangle empty, which drops the whole screen, name included.
    QTest::newRow("an empty area") << QByteArray(R"({"originScreen":{"name":"DP-1","area":"{0, 0, 0, 800}"}})")
                                   << std::optional<PlaceScreen>();
    QTest::newRow("text") << QByteArray(R"({"originScreen":"DP-1"})") << std::optional<PlaceScreen>();
}

void TestModel::originScreenIsItsOwnKey()
{
    QFETCH(QByteArray, json);
    QFETCH(std::optional<PlaceScreen>, screen);
    const SettingsStore read = SettingsStore::fromJson(json);
    QCOMPARE(read.get(setting::originScreen), screen);
    // Rows that expect no screen end here; the round trip below needs a value to write.
    if (!screen)
        return;
    // Written and read back the same; the corner stays in "origin".
    testenv::ConfigHome home;
    SettingsStore store;
    QVERIFY(store.set(setting::originScreen, screen));
    // Written second on purpose: saving the corner must leave the screen saved just before it in
    // the file.
    QVERIFY(store.set(setting::origin, QPoint(2000, 700)));
    SettingsStore again;
    QCOMPARE(again.get(setting::originScreen), screen);
    QCOMPARE(again.get(setting::origin), std::optional(QPoint(2000, 700)));
}

// The list is written with the known blocks first, in a fixed order, and the unknown keys of the
// old list after them.
void TestModel::hiddenBlocksWrittenBack_data()
{
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<Blocks>("hidden");
    QTest::addColumn<QStringList>("written");

    // The set is built with cadence first but written as hr, cad: flags carry no order, so the
    // writer supplies it.
    QTest::newRow("nothing stored") << QByteArray("{}") << Blocks{Block::Cadence, Block::HeartRate}
                                    << QStringList{"hr", "cad"};
    // The new set replaces what the file said of known blocks, so "hr" goes, while "zone" is not a
    // block and is carried over.
    QTest::newRow("unknown keys stay") << QByteArray(R"({"hiddenBlocks":["zone","hr"]})") << Blocks{}
                                       << QStringList{"zone"};
    // The repeated "zone" is written once, and "wbal" disappears because the new set does not hold
    // it.
    QTest::newRow("once each") << QByteArray(R"({"hiddenBlocks":["zone","zone","wbal"]})") << Blocks{Block::Cadence}
                               << QStringList{"cad", "zone"};
    // A list that cannot be read as strings gives nothing to carry over, so here "zone" is lost
    // with the 3.
    QTest::newRow("unreadable list replaced") << QByteArray(R"({"hiddenBlocks":["zone",3]})")
                                              << Blocks{Block::HeartRate} << QStringList{"hr"};
    QTest::newRow("power kept") << QByteArray(R"({"hiddenBlocks":["power"]})") << Blocks{Block::Power, Block::Stats}
                                << QStringList{"power", "stats"};
}

void TestModel::hiddenBlocksWrittenBack()
{
    QFETCH(QByteArray, stored);
    QFETCH(Blocks, hidden);
    QFETCH(QStringList, written);

    testenv::ConfigHome home;
    home.writeSettings(stored);
    SettingsStore store;
    QVERIFY(store.set(setting::hiddenBlocks, hidden));
    QCOMPARE(QJsonDocument::fromJson(home.readSettings()).object().value("hiddenBlocks").toVariant().toStringList(),
             written);
    // Reading back gives exactly the set that was stored: unknown keys stay in the file but do not
    // reach the flags.
    QCOMPARE(SettingsStore().get(setting::hiddenBlocks), hidden);
}

// The columns scale and opacity are what is passed in; k and alpha are what must come out, of the
// model and of the store alike.
void TestModel::settersHoldToTheLimits_data()
{
    QTest::addColumn<double>("scale");
    QTest::addColumn<double>("opacity");
    QTest::addColumn<double>("k");
    QTest::addColumn<double>("alpha");

    const double nan = std::nan("");
    const double inf = std::numeric_limits<double>::infinity();
    QTest::newRow("as given") << 1.5 << 0.35 << 1.5 << 0.35;
    QTest::newRow("tiny scale kept") << 1e-300 << 0.0 << 1e-300 << 0.0;
    QTest::newRow("zero scale, opacity above 1") << 0.0 << 5.0 << 1.0 << 1.0;
    QTest::newRow("negative") << -2.0 << -1.0 << 1.0 << 0.0;
    // NaN has no nearest limit, so both settings take their fallbacks.
    QTest::newRow("NaN") << nan << nan << 1.0 << 0.82;
    // Infinity is treated differently by the two: opacity is clamped to 1.0, but scale falls back
    // to 1.0 and is not cut to 100 as the finite 1e9 is.
    QTest::newRow("infinite") << inf << inf << 1.0 << 1.0;
    QTest::newRow("minus infinity") << -inf << -inf << 1.0 << 0.0;
    QTest::newRow("huge scale") << 1e9 << 0.5 << 100.0 << 0.5;
}

void TestModel::settersHoldToTheLimits()
{
    QFETCH(double, scale);
    QFETCH(double, opacity);
    QFETCH(double, k);
    QFETCH(double, alpha);

    const SettingsStore empty = SettingsStore::fromJson("{}");
    Model m(empty);
    m.setScale(scale);
    m.setOpacity(opacity);
    QCOMPARE(m.scale(), k);
    QCOMPARE(m.opacity(), alpha);

    // What the store writes is what it reads back: the value within the limits.
    testenv::ConfigHome home;
    SettingsStore store;
    // The raw value is passed, not the one the model has already limited, so the store has to
    // apply the limits itself. JSON cannot express NaN or infinity, so these must be replaced
    // before writing.
    QVERIFY(store.set(setting::scale, scale));
    QVERIFY(store.set(setting::opacity, opacity));
    SettingsStore again;
    QCOMPARE(again.get(setting::scale), k);
    QCOMPARE(again.get(setting::opacity), alpha);
}

void TestModel::announcesEveryAssignment()
{
    testenv::ConfigHome home;
    home.writeSettings(R"({"hiddenBlocks":["power"]})");
    SettingsStore store;
    Model m(store);
    QVERIFY(m.shows(Block::Power));

    QSignalSpy spy(&m, &Model::changed);
    bool sawNewValue = false;
    // The slot reads the model while the signal is being sent. It sees true only if setLive stores
    // the value before announcing it.
    connect(&m, &Model::changed, this, [&] { sawNewValue = m.live(); });
    m.setLive(true);
    QVERIFY(sawNewValue);
    // From here on, values equal to the current ones are assigned too. They must be announced as
    // well: with the first setLive, the seven setter calls give seven signals.
    m.setLive(true);
    m.setOpacity(m.opacity());
    m.setScale(1.0);
    m.setHidden({});
    m.setState(RideState{});
    m.setLocked(false);
    QCOMPARE(spy.count(), 7);
    // lastAt is a plain member, so assigning it sends no signal and the count stays at 7.
    m.lastAt = 5;
    QCOMPARE(spy.count(), 7);
}

void TestModel::storeKeepsUnknownMembersAndKinds()
{
    testenv::ConfigHome home;
    // Holds a member the settings do not know ("zone", an object here), a number and a string,
    // none of which is touched by the two writes below.
    home.writeSettings(R"({"zone":{"x":1},"opacity":0.6,"origin":"{10, 20}"})");
    SettingsStore store;
    QVERIFY(store.set(setting::scale, 1.25));
    QVERIFY(store.set(setting::hiddenBlocks, Block::HeartRate));

    const QJsonObject back = QJsonDocument::fromJson(home.readSettings()).object();
    QCOMPARE(back.value("zone").toObject().value("x").toInt(), 1);
    QCOMPARE(back.value("opacity").toDouble(), 0.6);
    QCOMPARE(back.value("origin").toString(), QStringLiteral("{10, 20}"));
    QCOMPARE(back.value("scale").toDouble(), 1.25);
    QCOMPARE(back.value("hiddenBlocks").toArray().at(0).toString(), QStringLiteral("hr"));

    SettingsStore again;
    Model m(again);
    QCOMPARE(m.scale(), 1.25);
    QVERIFY(!m.shows(Block::HeartRate));
}

void TestModel::unreadableFileIsLeftAlone()
{
    testenv::ConfigHome home;
    home.writeSettings("not json at all");
    {
        SettingsStore store;
        Model m(store);
        QCOMPARE(m.opacity(), 0.82);
    }
    QCOMPARE(home.readSettings(), QByteArray("not json at all"));
}

void TestModel::failedWriteIsReported()
{
    // Root writes through permission bits, so the folder cannot be made
    // because a regular file stands where it would go.
    testenv::ConfigHome home;
    // The settings path is then built as if this regular file were a folder, so making the folder
    // fails whoever runs the test.
    const QString blocker = home.path() + QStringLiteral("/blocker");
    QFile file(blocker);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    const QString path = testenv::settingsFileIn(blocker);
    SettingsStore store(path);

    // Capturing starts just before the write, so the comparison covers what set() itself prints.
    StderrCapture err;
    const Result<void> written = store.set(setting::scale, 1.5);
    QCOMPARE(err.finish(), QByteArray()); // the caller reports it

    QVERIFY(!written);
    // The failed write does not undo the assignment: the new scale holds for this store although
    // nothing reached the disk.
    QCOMPARE(store.get(setting::scale), 1.5); // kept in memory
    QVERIFY2(written.why().startsWith(QStringLiteral("could not write the settings to ") + path), qPrintable(written.why()));
    QVERIFY2(written.why().contains(QStringLiteral("could not make the folder")), qPrintable(written.why()));
}

// No GUI application is needed: the settings and the model are tested without drawing, so this
// runs without a display.
QTEST_GUILESS_MAIN(TestModel)
#include "tst_model.moc"
