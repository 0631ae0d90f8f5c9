// The settings file survives a kill -9 at any moment. This program starts
// itself again as a writer that stores settings through SettingsStore as fast
// as it can, kills it with SIGKILL at varied moments, and reads what is left:
// no file before the first write, afterwards always a whole JSON object.
#include "state/SettingsStore.h"
#include "Warnings.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <cstdio>
#include <cstdlib>
#include <cstring>

using namespace brisolo;

namespace {

constexpr int kWait = 20000; // generous: the machine may be busy, and a pass never waits this long
constexpr char kWriterFlag[] = "--write-settings-until-killed";
// The writer's members in the order it first writes them, with their kinds.
const QStringList kKeys {setting::opacity.key, setting::hiddenBlocks.key, setting::scale.key, setting::origin.key};

// The writer's n-th write: one member at a time, in turn, with values of
// changing lengths and a list of hidden blocks that grows and shrinks, so the
// file's size keeps changing.
bool writeOne(SettingsStore& store, int n)
{
    switch (n % 4) {
    case 0:
        return store.set(setting::opacity, 0.3 + (n % 70) / 100.0).ok();
    case 1: {
        // None of the hideable blocks, then one more each time, up to all five.
        Blocks hidden;
        int more = n / 4 % 6;
        for (const BlockEntry& e : kBlocks)
            if (e.hideable && more-- > 0)
                hidden |= e.block;
        return store.set(setting::hiddenBlocks, hidden).ok();
    }
    case 2:
        return store.set(setting::scale, 1.0 + (n % 10) / 10.0).ok();
    default:
        return store.set(setting::origin, QPoint(n % 1920, n % 1080)).ok();
    }
}

// The writer: goes on from what the file holds with writes numbered from
// `first` on, says once when its first write is on disk, and gives up on its
// own after a while if nobody kills it.
int writeUntilKilled(const QString& path, int first)
{
    SettingsStore store(path);
    const QDeadlineTimer deadline(30000);
    for (int n = first; !deadline.hasExpired(); ++n) {
        if (!writeOne(store, n))
            return 2;
        if (n == first) {
            std::fputs("written\n", stdout);
            std::fflush(stdout);
        }
    }
    return 0;
}

// Empty when `bytes` is something the writer can leave behind: a JSON object
// whose members are the first of kKeys, every one of them once `complete`,
// each of its kind. Otherwise what is wrong.
QString problemWith(const QByteArray& bytes, bool complete)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &error);
    if (!doc.isObject())
        return QStringLiteral("not a JSON object (%1) in %2 bytes").arg(error.errorString()).arg(bytes.size());
    const QJsonObject o = doc.object();
    if (o.isEmpty() || o.size() > kKeys.size() || (complete && o.size() != kKeys.size()))
        return QStringLiteral("%1 members").arg(o.size());
    for (qsizetype i = 0; i < o.size(); ++i) {
        if (!o.contains(kKeys[i]))
            return QStringLiteral("no \"%1\"").arg(kKeys[i]);
    }
    const bool kinds = o.value(kKeys[0]).isDouble() && (o.size() < 2 || o.value(kKeys[1]).isArray())
        && (o.size() < 3 || o.value(kKeys[2]).isDouble()) && (o.size() < 4 || o.value(kKeys[3]).isString());
    return kinds ? QString() : QStringLiteral("a member of the wrong kind");
}

} // namespace

class TestSettingsCrash : public QObject {
    Q_OBJECT
private slots:
    void init() { warnings::failOnUnexpectedWarnings(); }
    void killedWriterLeavesWholeFile();
};

void TestSettingsCrash::killedWriterLeavesWholeFile()
{
    constexpr int kRounds = 30;
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QLatin1String(SettingsStore::kFileInConfig));
    bool existed = false;
    bool complete = false;

    for (int round = 0; round < kRounds; ++round) {
        QProcess writer;
        // Each round writes on from where the last one's numbers left off,
        // so the file's content keeps changing from round to round. Each
        // starts at a multiple of four, with the first member: when the
        // rounds before were killed before their first write, the file that
        // this one makes must still grow in kKeys' order.
        writer.start(QCoreApplication::applicationFilePath(),
                     {QString::fromLatin1(kWriterFlag), path, QString::number(round * 136)});
        QVERIFY2(writer.waitForStarted(kWait), qPrintable(writer.errorString()));
        // Every fifth round at once, often before the first write is done;
        // otherwise somewhere in the first 150 ms of the stream of writes
        // (with a sync to disk each, they come a few milliseconds apart).
        if (round % 5 != 0) {
            QVERIFY(QTest::qWaitFor([&] { return writer.canReadLine() || writer.state() != QProcess::Running; },
                                    kWait));
            QTest::qWait(round * 37 % 150);
        }
        writer.kill();
        QVERIFY(writer.waitForFinished(kWait));
        QCOMPARE(writer.exitStatus(), QProcess::CrashExit);
        const bool written = writer.readAllStandardOutput().contains("written");

        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            QVERIFY2(!existed && !written, qPrintable(QStringLiteral("round %1: the file is gone").arg(round)));
            continue;
        }
        existed = true;
        const QByteArray bytes = file.readAll();
        const QString problem = problemWith(bytes, complete);
        QVERIFY2(problem.isEmpty(), qPrintable(QStringLiteral("round %1: %2").arg(round).arg(problem)));
        complete = QJsonDocument::fromJson(bytes).object().size() == kKeys.size();
    }
    QVERIFY2(complete, "no round got as far as writing every member");
    // What is left reads back through the store itself.
    const SettingsStore store(path);
    QVERIFY(store.get(setting::origin));
    const double scale = store.get(setting::scale);
    QVERIFY2(scale >= 1.0 && scale <= 1.9, qPrintable(QString::number(scale)));
}

int main(int argc, char* argv[])
{
    if (argc == 4 && std::strcmp(argv[1], kWriterFlag) == 0)
        return writeUntilKilled(QString::fromLocal8Bit(argv[2]), std::atoi(argv[3]));
    QCoreApplication app(argc, argv);
    TestSettingsCrash test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_settingscrash.moc"
