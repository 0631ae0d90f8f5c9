// The login entry that --autostart on|off writes and removes.
#include "program/Autostart.h"
#include "TestEnv.h"
#include "Warnings.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace brisolo;

// Drives setAutostart() against real folders and compares what lands on disk with the text
// autostartEntry() builds and the place autostartPath() names. A function ending in _data fills a
// table, and QtTest runs its namesake without the suffix once per row. The escaping of the Exec
// line is checked on the returned string alone, without a file. init() runs before every test
// function and every row, so the warning check is set up afresh for each.
class TestAutostart : public QObject {
    Q_OBJECT
private slots:
    void init() { warnings::failOnUnexpectedWarnings(); }
    void onWritesOneEntryOffRemovesIt();
    void offLeavesOtherEntriesAlone();
    void execLine_data();
    void execLine();
    void findsTheConfigFolder_data();
    void findsTheConfigFolder();
    void reportsWhatCannotBeDone_data();
    void reportsWhatCannotBeDone();
};

namespace {

// Lists folders as well as files, so a stray directory beside the entry fails the comparisons too.
// A missing autostart folder gives an empty list.
QStringList entriesIn(const QString& configHome)
{
    return QDir(configHome + QStringLiteral("/autostart")).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot);
}

// A file that cannot be opened reads as a null string, which compares equal to an empty one.
QString read(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

} // namespace

void TestAutostart::onWritesOneEntryOffRemovesIt()
{
    testenv::ConfigHome home;
    const QString entry = home.path() + QStringLiteral("/autostart/brisolo-hud.desktop");
    // Prints why() before returning false, because QVERIFY alone would show only the expression
    // that failed.
    const auto done = [](const Result<void>& r) { return r ? true : (qWarning("%s", qPrintable(r.why())), false); };

    QVERIFY(done(setAutostart(true, QStringLiteral("/opt/old/brisolo-hud"))));
    QVERIFY(done(setAutostart(true, QStringLiteral("/usr/bin/brisolo-hud"))));
    QCOMPARE(entriesIn(home.path()), QStringList{QStringLiteral("brisolo-hud.desktop")});
    // The second call replaced the first: one entry, for the program that ran last.
    QCOMPARE(read(entry), autostartEntry(QStringLiteral("/usr/bin/brisolo-hud")));
    QCOMPARE(read(entry).count(QStringLiteral("[Desktop Entry]")), 1);
    // The line breaks on both sides pin the whole line: no longer key such as TryExec matches, and
    // no argument may follow the path.
    QVERIFY(read(entry).contains(QStringLiteral("\nExec=/usr/bin/brisolo-hud\n")));

    // Turning off needs no program path, so an empty one is accepted here.
    QVERIFY(done(setAutostart(false, QString())));
    QVERIFY(!QFile::exists(entry));
    QVERIFY(done(setAutostart(false, QString()))); // nothing left to remove is fine
    QVERIFY(entriesIn(home.path()).isEmpty());
}

void TestAutostart::offLeavesOtherEntriesAlone()
{
    testenv::ConfigHome home;
    // Made up front, so setAutostart() also has to cope with a folder that is already there.
    QDir().mkpath(home.path() + QStringLiteral("/autostart"));
    QFile other(home.path() + QStringLiteral("/autostart/other.desktop"));
    QVERIFY(other.open(QIODevice::WriteOnly));
    other.close();

    QVERIFY(setAutostart(true, QStringLiteral("/usr/bin/brisolo-hud")));
    QCOMPARE(entriesIn(home.path()).size(), 2);
    QVERIFY(setAutostart(false, QString()));
    QCOMPARE(entriesIn(home.path()), QStringList{QStringLiteral("other.desktop")});
}

void TestAutostart::execLine_data()
{
    // Exec lines as a desktop launcher reads them back: quoting first, then
    // the string escapes, so a backslash inside quotes is written four times.
    QTest::addColumn<QString>("exec");
    QTest::addColumn<QString>("line");
    QTest::newRow("plain") << "/usr/bin/brisolo-hud" << "Exec=/usr/bin/brisolo-hud";
    QTest::newRow("space") << "/home/a b/brisolo-hud" << R"(Exec="/home/a b/brisolo-hud")";
    // Quoting turns $ into \$, then the string escape doubles the backslash, which gives \\$ in
    // the file.
    QTest::newRow("dollar") << "/home/$x/brisolo-hud" << R"(Exec="/home/\\$x/brisolo-hud")";
    QTest::newRow("double quote") << "/home/\"q\"/hud" << R"(Exec="/home/\\"q\\"/hud")";
    QTest::newRow("backslash") << "/home/a\\b/hud" << R"(Exec="/home/a\\\\b/hud")";
    // A single % would start a field code in an Exec line, so it is doubled. It does not call for
    // quotes.
    QTest::newRow("percent") << "/home/100%/hud" << "Exec=/home/100%%/hud";
    // The expected text is a raw string: a backslash and the letter n, not a real line break,
    // which would cut the entry's line in two.
    QTest::newRow("newline") << "/home/a\nb/hud" << R"(Exec="/home/a\nb/hud")";
    QTest::newRow("unicode") << "/home/j\u00fcrgen/hud" << "Exec=/home/j\u00fcrgen/hud";
}

void TestAutostart::execLine()
{
    QFETCH(QString, exec);
    QFETCH(QString, line);
    // Comparing the whole filtered list also catches a second Exec line, or a value cut short by a
    // raw line break.
    const QStringList lines = autostartEntry(exec).split(QLatin1Char('\n'));
    QCOMPARE(lines.filter(QRegularExpression(QStringLiteral("^Exec="))), QStringList{line});
}

void TestAutostart::findsTheConfigFolder_data()
{
    QTest::addColumn<QString>("xdg"); // "<tmp>" stands for a temporary folder
    QTest::addColumn<QString>("expected");
    QTest::newRow("absolute") << "<tmp>/cfg" << "<tmp>/cfg/autostart/brisolo-hud.desktop";
    // A null string makes the test unset the variable, while the "" of the next row is empty but
    // not null and sets it to nothing. Both must fall back to the home folder.
    QTest::newRow("unset") << QString() << "<home>/.config/autostart/brisolo-hud.desktop";
    QTest::newRow("empty") << "" << "<home>/.config/autostart/brisolo-hud.desktop";
    QTest::newRow("relative is ignored") << "cfg" << "<home>/.config/autostart/brisolo-hud.desktop";
}

void TestAutostart::findsTheConfigFolder()
{
    QFETCH(QString, xdg);
    QFETCH(QString, expected);
    testenv::ConfigHome restoresXdg;
    QTemporaryDir tmp;
    const QByteArray oldHome = qgetenv("HOME");
    // This home folder does not exist yet, so in the fallback rows setAutostart() has to create
    // every folder down to autostart.
    qputenv("HOME", (tmp.path() + QStringLiteral("/home")).toUtf8());
    if (xdg.isNull())
        qunsetenv("XDG_CONFIG_HOME");
    else
        qputenv("XDG_CONFIG_HOME", QString(xdg).replace(QStringLiteral("<tmp>"), tmp.path()).toUtf8());

    const QString path = autostartPath();
    const bool written = setAutostart(true, QStringLiteral("/usr/bin/brisolo-hud")).ok();
    // Put back before the first comparison, since a failing QCOMPARE returns from the function at
    // once and would leave HOME changed for later rows.
    qputenv("HOME", oldHome);

    QCOMPARE(path, QString(expected)
                       .replace(QStringLiteral("<tmp>"), tmp.path())
                       .replace(QStringLiteral("<home>"), tmp.path() + QStringLiteral("/home")));
    QVERIFY(written);
    // Shows that setAutostart() wrote to the very path autostartPath() gave.
    QVERIFY(QFile::exists(path));
}

void TestAutostart::reportsWhatCannotBeDone_data()
{
    QTest::addColumn<bool>("on");
    QTest::addColumn<QString>("exec");
    QTest::addColumn<QString>("obstacle"); // what stands in the way, relative to the config folder
    QTest::addColumn<QString>("errorPart");
    QTest::newRow("relative program") << true << "build/brisolo-hud" << "" << "not absolute";
    QTest::newRow("folder is a file") << true << "/usr/bin/brisolo-hud" << "autostart" << "cannot create the folder";
    // The file x inside turns the entry's own name into a folder that is not empty, so it can be
    // neither opened for writing nor removed as a file.
    QTest::newRow("entry is a folder, on") << true << "/usr/bin/brisolo-hud" << "autostart/brisolo-hud.desktop/x"
                                           << "cannot write";
    QTest::newRow("entry is a folder, off") << false << "" << "autostart/brisolo-hud.desktop/x" << "cannot remove";
}

void TestAutostart::reportsWhatCannotBeDone()
{
    QFETCH(bool, on);
    QFETCH(QString, exec);
    QFETCH(QString, obstacle);
    QFETCH(QString, errorPart);
    testenv::ConfigHome home;
    if (!obstacle.isEmpty()) {
        const QString file = home.path() + QLatin1Char('/') + obstacle;
        // For "autostart" this is the config folder itself; for the rows ending in /x it creates
        // the folder bearing the entry's name.
        QDir().mkpath(QFileInfo(file).absolutePath());
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
    }
    const Result<void> set = setAutostart(on, exec);
    QVERIFY(!set);
    QVERIFY2(set.why().contains(errorPart), qPrintable(set.why()));
    // Asks for a regular file rather than mere existence, because in the last two rows a folder
    // stands at this path.
    QVERIFY(!QFileInfo(autostartPath()).isFile());
}

QTEST_GUILESS_MAIN(TestAutostart)
#include "tst_autostart.moc"
