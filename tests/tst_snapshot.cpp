// The snapshot mode as a user runs it: the real program, its exit status,
// what it prints and the PNG it leaves.
#include "snapshot/Snapshot.h"
#include "snapshot/SampleRide.h"
#include "state/CardSettings.h"
#include "views/Panel.h"
#include "TestEnv.h"
#include "Warnings.h"

#include <QImage>
#include <QProcess>
#include <QtTest>

using namespace brisolo;

namespace {

// The defaults describe a run that never ended: runHud returns them untouched after a timeout, so
// a caller that compares the status with NormalExit, or the exit code with 0 or 1, fails.
struct Run {
    int exitCode = -1;
    QProcess::ExitStatus status = QProcess::CrashExit;
    QByteArray out;
    QByteArray err;
};

// Blocks until the program ends. The arguments go to it as a list, without a shell, so a path with
// spaces needs no quoting.
Run runHud(const QStringList& args)
{
    QProcess p;
    QProcessEnvironment env = testenv::programEnvironment();
    env.remove(QStringLiteral("QT_QPA_PLATFORM")); // the mode must pick offscreen itself
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    p.setProcessEnvironment(env);
    p.start(testenv::hudBinary(), args);
    Run r;
    // Also false when the program could not be started at all. The second wait lets the killed
    // process end before `p` is destroyed, as QProcess warns when it goes while its process still
    // runs.
    if (!p.waitForFinished(60000)) {
        p.kill();
        p.waitForFinished();
        return r;
    }
    r.exitCode = p.exitCode();
    r.status = p.exitStatus();
    r.out = p.readAllStandardOutput();
    r.err = p.readAllStandardError();
    return r;
}

// The picture of the card README shows, for the release the test runs on:
// fonts, FreeType and Qt differ between releases (Debian 13's card is a pixel
// wider, its glyphs' edges shaded otherwise), so each has its own.
QString docsPicture()
{
    QFile osRelease(QStringLiteral("/etc/os-release"));
    // Stays empty when the file cannot be read or has no such line. 17 is the length of
    // "VERSION_CODENAME=", and quotes are dropped: VERSION_CODENAME="trixie" gives trixie, hence
    // card-trixie.png.
    QString release;
    if (osRelease.open(QIODevice::ReadOnly))
        for (const QByteArray& line : osRelease.readAll().split('\n'))
            if (line.startsWith("VERSION_CODENAME="))
                release = QString::fromUtf8(line.mid(17)).remove(u'"');
    const QString docs = QStringLiteral(BRISOLO_SOURCE_DIR "/docs/");
    const QString own = docs + QStringLiteral("card-%1.png").arg(release);
    // A release without a picture of its own is held to the common card.png.
    return QFile::exists(own) ? own : docs + QStringLiteral("card.png");
}

} // namespace

class TestSnapshot : public QObject {
    Q_OBJECT
private slots:
    // QtTest calls this before each test function and each data row, not once for the class.
    void init() { warnings::failOnUnexpectedWarnings(); }
    void writesPngAtTwicePointSize();
    void storedOpacityUsedButHiddenAndScaleReplaced();
    void failedWriteIsOneLineAndStatusOne();
    void anyScaleEndsCleanly_data();
    void anyScaleEndsCleanly();
    void docsPictureIsWhatItDraws();
};

void TestSnapshot::writesPngAtTwicePointSize()
{
    testenv::ConfigHome home;
    const QString out = home.path() + QStringLiteral("/hud.png");
    const Run r = runHud({QStringLiteral("--snapshot"), out, QStringLiteral("workout")});
    QCOMPARE(r.status, QProcess::NormalExit);
    QCOMPARE(r.exitCode, 0);
    // Silence is part of the contract: even a Qt warning on stderr fails the test.
    QCOMPARE(r.err, QByteArray());
    QCOMPARE(r.out, QByteArray());

    const QImage png(out);
    QVERIFY(!png.isNull());
    // Laid out in this process from the ride that "workout" stands for. The size is doubled before
    // it is rounded up: a width of 100.3 points must give 201 pixels, where rounding first would
    // give 202.
    const QSizeF natural = Panel::layOut(sampleRide(true), CardSettings{}).size;
    QCOMPARE(png.width(), qCeil(natural.width() * 2));
    QCOMPARE(png.height(), qCeil(natural.height() * 2));
}

void TestSnapshot::storedOpacityUsedButHiddenAndScaleReplaced()
{
    testenv::ConfigHome home;
    const QByteArray stored = R"({"opacity": 0.35, "hiddenBlocks": ["hr", "cad"], "scale": 1.5, "zone": 1})";
    home.writeSettings(stored);

    // Only the path is set, so the request's own defaults choose the ride without a workout and
    // scale 1, which the expected picture below spells out. This runs in the test's process, not
    // through runHud.
    SnapshotRequest req;
    req.path = home.path() + QStringLiteral("/a.png");
    const Result<void> done = writeSnapshot(req);
    QVERIFY2(done, qPrintable(done.why()));
    // Byte for byte: a snapshot must not write the settings back, not even reformatted.
    QCOMPARE(home.readSettings(), stored);

    // What the snapshot drew equals a panel at the stored opacity, with every
    // block shown and at scale 1.
    QImage expected = renderSnapshot(sampleRide(false), {.opacity = 0.35, .scale = 1.0, .hidden = {}}).value();
    expected.setDevicePixelRatio(1); // a PNG carries no pixel ratio
    const QImage written(req.path);
    // Both sides take one pixel format first, since images of different formats do not compare
    // equal even where their colours do.
    QCOMPARE(written.convertToFormat(QImage::Format_ARGB32), expected.convertToFormat(QImage::Format_ARGB32));
}

void TestSnapshot::failedWriteIsOneLineAndStatusOne()
{
    testenv::ConfigHome home;
    // Neither folder exists, and the program is expected to report that rather than create them.
    const QString out = home.path() + QStringLiteral("/missing/folder/hud.png");
    const Run r = runHud({QStringLiteral("--snapshot"), out});
    QCOMPARE(r.status, QProcess::NormalExit);
    QCOMPARE(r.exitCode, 1);
    QCOMPARE(r.err.count('\n'), 1);
    QVERIFY2(r.err.contains(out.toLocal8Bit()), r.err.constData());
    QVERIFY2(r.err.contains("No such file or directory"), r.err.constData());
    QVERIFY(!QFile::exists(out));
}

void TestSnapshot::anyScaleEndsCleanly_data()
{
    QTest::addColumn<QString>("scale");
    QTest::addColumn<bool>("drawn");
    QTest::newRow("zero") << "0" << false;
    QTest::newRow("negative") << "-1" << false;
    QTest::newRow("nan") << "nan" << false;
    QTest::newRow("inf") << "inf" << false;
    QTest::newRow("huge exponent") << "1e400" << true; // does not read as a double: 1.0
    QTest::newRow("1e9") << "1e9" << false;
    // However small the scale, the picture must keep at least one pixel each way: an image without
    // pixels is null, which the test rejects.
    QTest::newRow("tiny") << "1e-300" << true;
    QTest::newRow("small") << "0.01" << true;
    QTest::newRow("large") << "6" << true;
}

void TestSnapshot::anyScaleEndsCleanly()
{
    QFETCH(QString, scale);
    QFETCH(bool, drawn);
    // A new home for each row, so no s.png from an earlier row can pass for this one's.
    testenv::ConfigHome home;
    const QString out = home.path() + QStringLiteral("/s.png");
    const Run r = runHud({QStringLiteral("--snapshot"), out, QStringLiteral("scale=") + scale});
    // Checked for refused scales too: they must end in an ordinary exit with status 1, not in a
    // crash.
    QCOMPARE(r.status, QProcess::NormalExit);
    if (drawn) {
        QCOMPARE(r.exitCode, 0);
        QVERIFY(!QImage(out).isNull());
    } else {
        QCOMPARE(r.exitCode, 1);
        QCOMPARE(r.err.count('\n'), 1);
        QVERIFY(!QFile::exists(out));
    }
}

// README's picture cannot go stale: made as README says it is made, with the
// default settings, it is the committed one, pixel for pixel.
void TestSnapshot::docsPictureIsWhatItDraws()
{
    testenv::ConfigHome home;
    const QString reference = docsPicture();
    // Written to the build folder under the reference's name, so the drawing outlives a failed
    // test and can be looked at or committed.
    const QString out = QStringLiteral(BRISOLO_BUILD_DIR "/screenshots/") + QFileInfo(reference).fileName();
    // Made beforehand, because the snapshot fails when the folder is missing.
    QDir().mkpath(QFileInfo(out).absolutePath());
    const Run r = runHud({QStringLiteral("--snapshot"), out, QStringLiteral("workout")});
    // Without this check, a drawing left here by an earlier run could be compared in place of a
    // new one.
    QCOMPARE(r.exitCode, 0);
    const QImage drawn = QImage(out).convertToFormat(QImage::Format_ARGB32);
    const QImage committed = QImage(reference).convertToFormat(QImage::Format_ARGB32);
    // Tested before the comparison, so a missing reference is not reported as a changed drawing.
    QVERIFY2(!committed.isNull(), qPrintable(reference + QStringLiteral(" is missing")));
    QVERIFY2(drawn == committed,
             qPrintable(QStringLiteral("%1 is no longer what the program draws: it drew %2 (%3x%4; the "
                                       "committed one is %5x%6). Where the change is meant, commit the new "
                                       "drawing in its place, made on this release: brisolo-hud --snapshot %1 "
                                       "workout")
                            .arg(reference, out)
                            .arg(drawn.width())
                            .arg(drawn.height())
                            .arg(committed.width())
                            .arg(committed.height())));
}

QTEST_MAIN(TestSnapshot)
#include "tst_snapshot.moc"
