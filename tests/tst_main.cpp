// The entry: which display the program picks, and what it does without one.
#include "program/DisplayChoice.h"
#include "TestEnv.h"
#include "Warnings.h"

#include <QFile>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <unistd.h>

using namespace brisolo;

namespace {

// The tests' environment with every way to a display taken out.
QProcessEnvironment withoutDisplayEnv()
{
    // The base environment comes from testenv, and QT_QPA_PLATFORM goes too because a platform
    // named there would settle the choice before either display variable counts. Callers that want
    // a display put DISPLAY back themselves.
    QProcessEnvironment env = testenv::programEnvironment();
    for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"})
        env.remove(QString::fromLatin1(name));
    return env;
}

} // namespace

// Qt Test pairs each slot with the one of the same name ending in _data and runs it once per row.
// chooseDisplay calls the decision function directly in this process; the other tests start the
// real program and judge it by exit code, output and the files it leaves.
class TestMain : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls init before every data row, not just once per slot.
    void init() { warnings::failOnUnexpectedWarnings(); }
    void chooseDisplay_data();
    void chooseDisplay();
    void withoutDisplay_data();
    void withoutDisplay();
    void userFlags_data();
    void userFlags();
    void untrustedSocketFolder_data();
    void untrustedSocketFolder();
    void unreadableSettingsKept_data();
    void unreadableSettingsKept();
};

void TestMain::chooseDisplay_data()
{
    // The first three columns are the inputs, standing for QT_QPA_PLATFORM, DISPLAY and
    // WAYLAND_DISPLAY; the rest are the expected answer. The column types must match those in
    // QFETCH exactly, or the fetch aborts the run.
    QTest::addColumn<QByteArray>("qpa");
    QTest::addColumn<QByteArray>("display");
    QTest::addColumn<QByteArray>("wayland");
    QTest::addColumn<bool>("forceXcb");
    QTest::addColumn<bool>("needsX");
    QTest::addColumn<bool>("forceWayland");
    QTest::addColumn<bool>("waylandWithoutX");
    QTest::addColumn<bool>("error");

    // An empty value stands for a variable that is not set.
    const QByteArray none;
    QTest::newRow("X11 session") << none << QByteArray(":0") << none << true << true << false << false << false;
    // Qt on XWayland, and on Wayland when XWayland does not answer.
    QTest::newRow("Wayland with XWayland") << none << QByteArray(":0") << QByteArray("wayland-0") << true << true
                                           << false << true << false;
    // With no DISPLAY there is no X server to try, so Wayland is forced at once instead of being
    // kept as a fallback.
    QTest::newRow("Wayland alone") << none << none << QByteArray("wayland-0") << false << false << true << false
                                   << false;
    QTest::newRow("nothing") << none << none << none << false << false << false << false << true;
    // An explicit xcb is not swapped for Wayland even though WAYLAND_DISPLAY is set: without
    // DISPLAY it is an error.
    QTest::newRow("xcb asked, no DISPLAY") << QByteArray("xcb") << none << QByteArray("wayland-0") << false << false
                                           << false << false << true;
    // Asked for by the rider: X11 or nothing.
    QTest::newRow("xcb asked") << QByteArray("xcb") << QByteArray(":1") << QByteArray("wayland-0") << false << true
                               << false << false << false;
    QTest::newRow("user's own platform") << QByteArray("offscreen") << none << none << false << false << false
                                         << false << false;
    // A platform other than xcb named by the user leaves every flag false, even with both displays
    // set, so nothing overrides Qt's own reading of the variable.
    QTest::newRow("wayland asked") << QByteArray("wayland") << QByteArray(":0") << QByteArray("wayland-0") << false
                                   << false << false << false << false;
}

void TestMain::chooseDisplay()
{
    QFETCH(QByteArray, qpa);
    QFETCH(QByteArray, display);
    QFETCH(QByteArray, wayland);
    QFETCH(bool, forceXcb);
    QFETCH(bool, needsX);
    QFETCH(bool, forceWayland);
    QFETCH(bool, waylandWithoutX);
    QFETCH(bool, error);

    // The leading :: is needed: inside this member the bare name would find the test slot, which
    // takes no arguments. The global lookup reaches the function through the using directive
    // above.
    const Result<DisplayChoice> c = ::chooseDisplay({qpa, display, wayland});
    // On an error row there is no value to look into, so the flags in that row are never compared
    // and the test returns before the first dereference.
    QCOMPARE(!c, error);
    if (!c)
        return;
    QCOMPARE(c->forceXcb, forceXcb);
    QCOMPARE(c->needsX, needsX);
    QCOMPARE(c->forceWayland, forceWayland);
    QCOMPARE(c->waylandWithoutX, waylandWithoutX);
}

void TestMain::withoutDisplay_data()
{
    QTest::addColumn<QString>("display");
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("says");

    QTest::newRow("no DISPLAY") << QString() << QStringList{} << "DISPLAY is not set";
    // Only "--snapshot" with something after it selects the snapshot mode.
    QTest::newRow("--snapshot last") << QString() << QStringList{"--snapshot"} << "DISPLAY is not set";
    // The message has to quote the display name, so the user can see which value was tried.
    QTest::newRow("nobody at DISPLAY") << ":4711" << QStringList{} << "cannot open display \":4711\"";
    // With no copy running, --show starts one, which needs the display.
    QTest::newRow("--show, none running") << QString() << QStringList{"--show"} << "DISPLAY is not set";
}

void TestMain::withoutDisplay()
{
    QFETCH(QString, display);
    QFETCH(QStringList, args);
    QFETCH(QString, says);

    // home doubles as the runtime folder, so the program looks for a running copy there and not in
    // the session of whoever runs the tests. It must outlive the process.
    testenv::ConfigHome home;
    QProcessEnvironment env = withoutDisplayEnv();
    env.insert("XDG_RUNTIME_DIR", home.path());
    if (!display.isEmpty())
        env.insert("DISPLAY", display);

    QProcess p;
    p.setProcessEnvironment(env);
    p.start(testenv::hudBinary(), args);
    // False here means either that ten seconds passed or that the program never started.
    QVERIFY(p.waitForFinished(10000));
    QCOMPARE(p.exitStatus(), QProcess::NormalExit); // not Qt's abort
    QCOMPARE(p.exitCode(), 1);
    const QString err = QString::fromLocal8Bit(p.readAllStandardError());
    // One newline means one line: no second message from Qt or from a later step may follow the
    // first.
    QCOMPARE(err.count('\n'), 1);
    QVERIFY2(err.contains(says), qPrintable(err));
    QVERIFY(p.readAllStandardOutput().isEmpty());
}

// The flags a user types; none of them needs a display, and none of them
// changes what "--snapshot" does.
void TestMain::userFlags_data()
{
    // For out and err an empty string means the stream must stay empty. Otherwise out is the start
    // of standard output, and err is a piece found anywhere in standard error.
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("out");
    QTest::addColumn<QString>("err");
    QTest::addColumn<QString>("file"); // written in the working folder

    QTest::newRow("version") << QStringList{"--version"} << 0 << "brisolo-hud 0.1.0\n" << "" << "";
    QTest::newRow("help") << QStringList{"--help"} << 0
                          << "Usage: brisolo-hud\n"
                             "       brisolo-hud --snapshot FILE [workout] [hide=KEYS] [scale=FACTOR]\n"
                             "       brisolo-hud --show | --hide | --toggle | --shortcut | --lock | --unlock | --quit\n"
                             "       brisolo-hud --autostart on|off\n"
                             "       brisolo-hud --verbose | --diagnose | --help | --version\n"
                          << "" << "";
    // Only a running copy is asked, so no display is needed, and with none
    // running there is nothing to do.
    QTest::newRow("hide, none running") << QStringList{"--hide"} << 0 << "" << "" << "";
    QTest::newRow("quit, none running") << QStringList{"--quit"} << 0 << "" << "" << "";
    // Help wins although it comes second. Only the first words of the usage text are given, since
    // out is compared as a prefix.
    QTest::newRow("help before quit") << QStringList{"--quit", "--help"} << 0 << "Usage: brisolo-hud" << "" << "";
    // Wrong usage exits with 2, apart from the 1 that a missing display gives.
    QTest::newRow("autostart without a word") << QStringList{"--autostart"} << 2 << "" << "on or off" << "";
    QTest::newRow("autostart bogus") << QStringList{"--autostart", "yes"} << 2 << "" << "on or off" << "";
    // Whatever follows --snapshot is taken as the file name, even if it looks like a flag, so an
    // image called "--help" is written and no usage text appears.
    QTest::newRow("snapshot path named --help") << QStringList{"--snapshot", "--help"} << 0 << "" << "" << "--help";
    // The snapshot also wins over a flag placed before it: standard output stays empty, so no
    // version is printed.
    QTest::newRow("snapshot before version") << QStringList{"--version", "--snapshot", "v.png"} << 0 << "" << ""
                                             << "v.png";
}

void TestMain::userFlags()
{
    QFETCH(QStringList, args);
    QFETCH(int, status);
    QFETCH(QString, out);
    QFETCH(QString, err);
    QFETCH(QString, file);

    testenv::ConfigHome home;
    QProcessEnvironment env = withoutDisplayEnv();
    // Never the user's own running copy.
    env.insert("XDG_RUNTIME_DIR", home.path());
    QProcess p;
    p.setProcessEnvironment(env);
    // The snapshot rows give relative names, which land in this folder, where the check below
    // looks for them.
    p.setWorkingDirectory(home.path());
    p.start(testenv::hudBinary(), args);
    QVERIFY(p.waitForFinished(30000));
    QCOMPARE(p.exitStatus(), QProcess::NormalExit);
    QCOMPARE(p.exitCode(), status);
    const QString gotOut = QString::fromLocal8Bit(p.readAllStandardOutput());
    const QString gotErr = QString::fromLocal8Bit(p.readAllStandardError());
    QVERIFY2(out.isEmpty() ? gotOut.isEmpty() : gotOut.startsWith(out), qPrintable(gotOut));
    QVERIFY2(err.isEmpty() ? gotErr.isEmpty() : gotErr.contains(err), qPrintable(gotErr));
    // Loading the image proves more than that the file exists: it must hold a picture that can be
    // decoded.
    if (!file.isEmpty())
        QVERIFY(!QImage(home.path() + QLatin1Char('/') + file, "PNG").isNull());
    // Checked on every row, so a rejected "--autostart yes" must not leave an entry behind either.
    QVERIFY(!QFile::exists(home.path() + QStringLiteral("/autostart/brisolo-hud.desktop")));
}

// Without XDG_RUNTIME_DIR the socket's folder in the temporary folder is
// checked first; one it cannot trust is named in one line, and a request for
// the running copy is not delivered through it.
void TestMain::untrustedSocketFolder_data()
{
    QTest::addColumn<QString>("action");
    QTest::newRow("hide") << "--hide";
    QTest::newRow("quit") << "--quit";
}

void TestMain::untrustedSocketFolder()
{
    QFETCH(QString, action);

    testenv::ConfigHome home;
    QTemporaryDir elsewhere;
    // This must match the name the program builds for itself: for user id 1000 it is
    // brisolo-hud-1000 inside TMPDIR.
    const QString folder = home.path() + QStringLiteral("/brisolo-hud-%1").arg(::getuid());
    // The link's target is a real folder made by this same user, so it is the link itself that has
    // to be refused, not a missing folder or a foreign owner.
    QVERIFY(QFile::link(elsewhere.path(), folder));
    QProcessEnvironment env = withoutDisplayEnv();
    // XDG_RUNTIME_DIR has to be gone, or the program would use it and never come to the folder
    // under TMPDIR.
    env.remove("XDG_RUNTIME_DIR");
    env.insert("TMPDIR", home.path());

    QProcess p;
    p.setProcessEnvironment(env);
    p.start(testenv::hudBinary(), {action});
    QVERIFY(p.waitForFinished(10000));
    QCOMPARE(p.exitStatus(), QProcess::NormalExit);
    // With a usable folder and no copy running, the same two flags exit with 0, as userFlags
    // expects; here the request fails.
    QCOMPARE(p.exitCode(), 1);
    const QString err = QString::fromLocal8Bit(p.readAllStandardError());
    QCOMPARE(err.count('\n'), 1);
    QVERIFY2(err.startsWith("brisolo-hud: " + folder + " is a symbolic link"), qPrintable(err));
    QVERIFY(p.readAllStandardOutput().isEmpty());
    // Nothing may have been created through the link in the folder it points to.
    QVERIFY(QDir(elsewhere.path()).isEmpty());
}

// A settings file that does not read: the defaults apply, and the first change
// (here --lock with no copy running, which stores the lock) moves it aside
// before the new file is written, never over an earlier one, saying so in one
// line that names where reading stopped.
void TestMain::unreadableSettingsKept_data()
{
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<QByteArray>("earlier"); // already in settings.json.unreadable
    QTest::addColumn<QString>("why");        // in the log line; empty: nothing moved, nothing said
    // The text is 38 characters long and lacks its closing brace, so reading stops at its last
    // character, the 5 of 0.5.
    QTest::newRow("cut short") << QByteArray(R"({"origin": "{10, 700}", "opacity": 0.5)") << QByteArray()
                               << "at line 1, column 38";
    // The third line starts with two spaces, so column 3 is the s of the unquoted key.
    QTest::newRow("broken on line 3") << QByteArray("{\n  \"origin\": \"{10, 700}\",\n  scale: 1.5\n}\n")
                                      << QByteArray() << "at line 3, column 3";
    // This parses, so there is no position to name, yet it is still set aside because settings
    // must be an object.
    QTest::newRow("not an object") << QByteArray("[1, 2]") << QByteArray() << "it is JSON but not an object";
    QTest::newRow("an earlier one kept") << QByteArray("{oops") << QByteArray("the first") << "at line 1, column 2";
    // A file holding only a newline has nothing worth keeping: it is replaced without a word.
    QTest::newRow("empty") << QByteArray("\n") << QByteArray() << QString();
}

void TestMain::unreadableSettingsKept()
{
    QFETCH(QByteArray, stored);
    QFETCH(QByteArray, earlier);
    QFETCH(QString, why);

    testenv::ConfigHome home;
    home.writeSettings(stored);
    const QString path = home.settingsFile();
    if (!earlier.isEmpty()) {
        QFile first(path + QStringLiteral(".unreadable"));
        QVERIFY(first.open(QIODevice::WriteOnly));
        first.write(earlier);
    }
    // The first free name is expected: .unreadable, or .unreadable.2 when an earlier file already
    // holds that one.
    const QString aside = path + (earlier.isEmpty() ? QStringLiteral(".unreadable") : QStringLiteral(".unreadable.2"));

    QProcessEnvironment env = withoutDisplayEnv();
    env.insert("XDG_RUNTIME_DIR", home.path()); // never the user's own running copy
    for (int run = 0; run < 2; ++run) { // the second change finds a sound file
        QProcess p;
        p.setProcessEnvironment(env);
        p.start(testenv::hudBinary(), {run ? QStringLiteral("--unlock") : QStringLiteral("--lock")});
        QVERIFY(p.waitForFinished(10000));
        QCOMPARE(p.exitCode(), 0);
        const QString err = QString::fromLocal8Bit(p.readAllStandardError());
        // The second run must be silent in every row, because the first has already replaced the
        // broken file.
        if (run || why.isEmpty()) {
            QVERIFY2(err.isEmpty(), qPrintable(err));
        } else {
            QCOMPARE(err.count(u'\n'), 1);
            const QString line = QStringLiteral("brisolo-hud: the settings file %1 did not read as settings (")
                                     .arg(path);
            QVERIFY2(err.startsWith(line) && err.contains(why)
                         && err.endsWith(QStringLiteral("): it is kept as %1, and a new one is written\n").arg(aside)),
                     qPrintable(err));
        }
        // The first run must store true and the second false. A file that does not parse or lacks
        // the key gives an undefined value, which equals neither, so this also shows that the new
        // file reads.
        QCOMPARE(QJsonDocument::fromJson(home.readSettings()).object().value("locked"), QJsonValue(run == 0));
    }
    QFile kept(aside);
    if (why.isEmpty()) {
        QVERIFY(!kept.exists());
        return;
    }
    QVERIFY(kept.open(QIODevice::ReadOnly));
    // The file set aside keeps the user's text byte for byte, broken as it is.
    QCOMPARE(kept.readAll(), stored);
    if (!earlier.isEmpty()) {
        QFile first(path + QStringLiteral(".unreadable"));
        QVERIFY(first.open(QIODevice::ReadOnly));
        QCOMPARE(first.readAll(), earlier);
    }
    // The next name in the series must be unused, which shows that two runs moved only one file
    // aside.
    QVERIFY(!QFile::exists(path + QStringLiteral(".unreadable.") + (earlier.isEmpty() ? "2" : "3")));
}

// No display is needed by the test itself: QImage loads files without a GUI application, and the
// programs under test are separate processes.
QTEST_GUILESS_MAIN(TestMain)
#include "tst_main.moc"
