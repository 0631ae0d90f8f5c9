// How the command line selects and shapes a snapshot.
#include "snapshot/SnapshotRequest.h"
#include "Warnings.h"

#include <QtTest>

#include <cmath>

using namespace brisolo;

// Tests the reading of arguments alone, without starting the program or drawing. reads() covers
// whole argument lists, scaleNotations() the number text by itself. The two levels treat a bad
// number differently: readScale returns no value for "" while the request for "scale=" still gets
// 1.0.
class TestSnapshotArgs : public QObject {
    Q_OBJECT
private slots:
    void init() { warnings::failOnUnexpectedWarnings(); }
    void reads_data();
    void reads();
    void scaleNotations_data();
    void scaleNotations();
};

using Keys = Blocks;

// The first argument in a row is normally the program path, as a real command line has it. "path
// only" shows the defaults; the other rows vary from it.
void TestSnapshotArgs::reads_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<bool>("selected");
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("workout");
    QTest::addColumn<Keys>("hide");
    QTest::addColumn<double>("scale");

    const QString hud = QStringLiteral("/usr/bin/brisolo-hud");
    QTest::newRow("path only") << QStringList{hud, "--snapshot", "out.png"} << true << "out.png" << false << Keys{} << 1.0;
    QTest::newRow("no flag") << QStringList{hud} << false << "" << false << Keys{} << 1.0;
    // The flag needs an argument after it to serve as the path; without one there is no request at
    // all, even though "workout" was given.
    QTest::newRow("flag last") << QStringList{hud, "workout", "--snapshot"} << false << "" << false << Keys{} << 1.0;
    QTest::newRow("first flag counts") << QStringList{hud, "--snapshot", "a.png", "--snapshot", "b.png"} << true
                                       << "a.png" << false << Keys{} << 1.0;
    QTest::newRow("flag case matters") << QStringList{hud, "--Snapshot", "a.png"} << false << "" << false << Keys{} << 1.0;
    // "hr,,cad" splits into "hr", "" and "cad"; the empty piece is skipped and does not end the
    // list.
    QTest::newRow("empty pieces dropped") << QStringList{hud, "--snapshot", "o.png", "hide=hr,,cad"} << true << "o.png"
                                          << false << Keys{Block::HeartRate, Block::Cadence} << 1.0;
    // The second piece is " cad" with its space, which matches no key, so only the heart rate is
    // hidden.
    QTest::newRow("pieces not trimmed") << QStringList{hud, "--snapshot", "o.png", "hide=hr, cad"} << true << "o.png"
                                        << false << Keys{Block::HeartRate} << 1.0;
    // Keys must match exactly: "cadence" is not "cad" and "HR" is not "hr", so just "wbal" is
    // left. An unknown key does not reject the request.
    QTest::newRow("unknown keys left out") << QStringList{hud, "--snapshot", "o.png", "hide=cadence,HR,wbal"} << true
                                           << "o.png" << false << Keys{Block::WBal} << 1.0;
    QTest::newRow("hide power kept") << QStringList{hud, "--snapshot", "o.png", "hide=power"} << true << "o.png"
                                     << false << Keys{Block::Power} << 1.0;
    QTest::newRow("only commas") << QStringList{hud, "--snapshot", "o.png", "hide=,,"} << true << "o.png" << false
                                 << Keys{} << 1.0;
    // Options count before the flag as well as after it. The earlier "hide=wbal" wins outright;
    // the two lists are not merged.
    QTest::newRow("first hide counts") << QStringList{hud, "hide=wbal", "--snapshot", "o.png", "hide=hr"} << true
                                       << "o.png" << false << Keys{Block::WBal} << 1.0;
    QTest::newRow("scale 1.5") << QStringList{hud, "--snapshot", "o.png", "scale=1.5"} << true << "o.png" << false
                               << Keys{} << 1.5;
    QTest::newRow("scale abc") << QStringList{hud, "--snapshot", "o.png", "scale=abc"} << true << "o.png" << false
                               << Keys{} << 1.0;
    QTest::newRow("scale empty") << QStringList{hud, "--snapshot", "o.png", "scale="} << true << "o.png" << false
                                 << Keys{} << 1.0;
    QTest::newRow("first scale counts") << QStringList{hud, "--snapshot", "o.png", "scale=2", "scale=0.8"} << true
                                        << "o.png" << false << Keys{} << 2.0;
    // The path itself is also searched for options, so a file named "workout" turns the workout on
    // too.
    QTest::newRow("path workout") << QStringList{hud, "--snapshot", "workout"} << true << "workout" << true << Keys{}
                                  << 1.0;
    QTest::newRow("workout anywhere") << QStringList{hud, "workout", "--snapshot", "w.png"} << true << "w.png" << true
                                      << Keys{} << 1.0;
    // One argument does both jobs here: it is the file name as it stands and also sets the scale
    // to 3.
    QTest::newRow("path is a prefix arg") << QStringList{hud, "--snapshot", "scale=3"} << true << "scale=3" << false
                                          << Keys{} << 3.0;
    // The search starts at the very first argument, so a program path that looks like an option is
    // read as one.
    QTest::newRow("program path searched") << QStringList{"scale=1.25", "--snapshot", "o.png"} << true << "o.png"
                                           << false << Keys{} << 1.25;
}

void TestSnapshotArgs::reads()
{
    QFETCH(QStringList, args);
    QFETCH(bool, selected);
    QFETCH(QString, path);
    QFETCH(bool, workout);
    QFETCH(Keys, hide);
    QFETCH(double, scale);

    const std::optional<SnapshotRequest> r = readSnapshotRequest(args);
    QCOMPARE(r.has_value(), selected);
    // Without a request the remaining columns are only fillers, and reading through the empty
    // optional would be undefined.
    if (!r)
        return;
    QCOMPARE(r->path, path);
    QCOMPARE(r->workout, workout);
    QCOMPARE(r->hide, hide);
    QCOMPARE(r->scale, scale);
}

// The whole text must be a number, with a point as the decimal sign. In rows that must not read,
// the 0.0 is a filler that is not compared.
void TestSnapshotArgs::scaleNotations_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("reads");
    QTest::addColumn<double>("value");

    QTest::newRow("plain") << "1.25" << true << 1.25;
    QTest::newRow("plus sign") << "+2" << true << 2.0;
    // Reading does not judge the range. A negative number is passed on, and it is the snapshot
    // that later refuses a scale such as -1.
    QTest::newRow("minus sign") << "-0.5" << true << -0.5;
    // 15 times ten to the power of -1 is 1.5.
    QTest::newRow("exponent") << "15e-1" << true << 1.5;
    QTest::newRow("leading dot") << ".5" << true << 0.5;
    // Spaces are not trimmed on either side; one alone makes the text fail.
    QTest::newRow("leading space") << " 1.5" << false << 0.0;
    QTest::newRow("trailing space") << "1.5 " << false << 0.0;
    QTest::newRow("trailing junk") << "1.5x" << false << 0.0;
    QTest::newRow("two signs") << "+-1" << false << 0.0;
    QTest::newRow("lone sign") << "+" << false << 0.0;
    // The text fails as a whole; it is not cut at the comma and read as 1.
    QTest::newRow("comma decimal") << "1,5" << false << 0.0;
    QTest::newRow("empty") << "" << false << 0.0;
}

void TestSnapshotArgs::scaleNotations()
{
    QFETCH(QString, text);
    QFETCH(bool, reads);
    QFETCH(double, value);

    const std::optional<double> v = readScale(text);
    QCOMPARE(v.has_value(), reads);
    if (reads)
        QCOMPARE(*v, value);
}

// Only text is parsed here, so no application object is made.
QTEST_APPLESS_MAIN(TestSnapshotArgs)
#include "tst_snapshotargs.moc"
